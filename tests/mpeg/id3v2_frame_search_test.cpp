// The frame search begins behind every ID3v2 tag at the start of the file:
// a large picture holds false syncs, and many small frames would fill the
// search's window before the audio.
#include <gtest/gtest.h>

#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_format.h"
#include "mpeg/mpeg_streams.h"

using namespace mpegtest;

namespace {

// A picture whose bytes hold a valid MPEG-2 header every 300 bytes.
Bytes PictureWithFalseSyncs(size_t size) {
  Bytes data(size, 0x55);
  for (size_t at = 0; at + 4 <= size; at += 300) {
    data[at] = 0xFF;
    data[at + 1] = 0xF3;
    data[at + 2] = 0x90;
    data[at + 3] = 0xC4;
  }
  return Id3v2FrameOf(3, "APIC", Join({Latin(std::string("\0image/jpeg\0\x03\0", 14)), data}));
}

Bytes ManySmallFrames(size_t total) {
  const Bytes one = Id3v2FrameOf(4, "TXXX", Latin(std::string("\0k\0v", 4)));
  Bytes frames;
  while (frames.size() < total) frames.insert(frames.end(), one.begin(), one.end());
  return frames;
}

TEST(Id3v2FrameSearch, StartsBehindEveryTag) {
  const Bytes audio = Frames(kMpeg1L3_128, 300);
  Bytes unknownVersion = Id3v2Tag(Bytes(5000, 0xFF), 0, 7);
  struct {
    const char* name;
    Bytes tags;
  } cases[] = {
      {"a 600 kB picture", Id3v2Tag(PictureWithFalseSyncs(600000), 100)},
      {"a 4 MB picture", Id3v2Tag(PictureWithFalseSyncs(4200000), 100, 4)},
      {"1.1 MB of small frames", Id3v2Tag(ManySmallFrames(1100000), 0, 4)},
      {"a 2.3 tag in front of a 2.4 one",
       Join({Id3v2Tag(Id3v2Frame("TIT2", Latin(std::string("\0x", 2))), 966), Id3v2Tag(PictureWithFalseSyncs(50000), 10, 4)})},
      {"a version this reader does not know", unknownVersion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vlmtest::TempDir dir;
    std::string path = dir.File("s.mp3");
    vlmtest::WriteFile(path, Join({c.tags, audio}));
    vlm::CMp3Info info;
    info.SearchFrames(vlmtest::FileOnDisk(path));
    EXPECT_EQ(info.firstFramePos, (int64_t)c.tags.size());
    EXPECT_EQ(info.frequency, 44100);
    EXPECT_EQ(info.avgBitrate, 128);
    EXPECT_EQ(info.frameCount, 300);
    EXPECT_EQ(vlm::ProbeMPEGFile(vlmtest::FileOnDisk(path)), 3);
  }
}

}  // namespace
