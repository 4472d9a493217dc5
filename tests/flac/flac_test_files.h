// FLAC fixtures the tests make with the reference tools, and an ID3v2 tag to
// put in front of one.
#pragma once
#include <string>

#include "support/peer_tools.h"
#include "support/test_support.h"

namespace vlmtest {

// A 44.1 kHz stereo 16-bit FLAC file of the given seconds, with the tags as
// "-T KEY=value" options of the encoder.
inline std::string MakeFlac(const TempDir& dir, const std::string& name, const std::string& tags,
                            double seconds = 3) {
  std::string wav = dir.File(name + ".wav");
  Make("sox -n -r 44100 -c 2 -b 16 " + Quote(wav) + " synth " + std::to_string(seconds) + " sine 330 sine 550");
  std::string path = dir.File(name);
  Make("flac -s -f -o " + Quote(path) + " " + tags + " " + Quote(wav));
  return path;
}

// An 8x8 PNG made by ffmpeg.
inline std::string MakePicture(const TempDir& dir) {
  std::string png = dir.File("cover.png");
  Make("ffmpeg -v error -y -f lavfi -i color=c=red:s=8x8 -frames:v 1 " + Quote(png));
  return png;
}

// Track 1 at 0, track 2 with a pregap index at 1 s and its start at 1.4 s (CD
// frames of 588 samples).
inline std::string MakeCueSheetText(const TempDir& dir) {
  std::string cue = dir.File("disc.cue");
  WriteFile(cue, std::string("FILE \"disc.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                             "  TRACK 02 AUDIO\n    INDEX 00 00:01:00\n    INDEX 01 00:01:30\n"));
  return cue;
}

// An ID3v2.3 tag with a TIT2 frame and some padding, as taggers put in front
// of FLAC files.
inline Bytes Id3v2Prefix(const std::string& title) {
  Bytes frame = {'T', 'I', 'T', '2', 0, 0, 0, (uint8_t)(title.size() + 1), 0, 0, 0};
  frame.insert(frame.end(), title.begin(), title.end());
  const size_t body = frame.size() + 100;  // 100 bytes of padding
  Bytes tag = {'I', 'D', '3', 3, 0, 0, (uint8_t)((body >> 21) & 0x7F), (uint8_t)((body >> 14) & 0x7F),
               (uint8_t)((body >> 7) & 0x7F), (uint8_t)(body & 0x7F)};
  tag.insert(tag.end(), frame.begin(), frame.end());
  tag.insert(tag.end(), 100, 0);
  return tag;
}

}  // namespace vlmtest
