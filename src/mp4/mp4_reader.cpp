/*
 * Fills an AudioState from an MP4 file: the format figures, then the cues, then the tags.
 * Everything hangs on the moov box, found by a walk of the top level. The figures must come before
 * the cues, since cue positions are counted in samples at state.Frequency. Tags are read even when
 * moov has no audio track.
 */
#include <cstdio>

#include "common/file_bytes_reader.h"
#include "mp4/aac_config.h"
#include "mp4/ilst_items.h"
#include "mp4/ilst_tags.h"
#include "mp4/mp4_chapters.h"
#include "mp4/mp4_format.h"
#include "mp4/mp4_track.h"
#include "vlm/acm.h"
#include "vlm/codepage.h"
#include "vlm/trace.h"

namespace vlm {
namespace {

// Clamps rather than wraps: 3000000000 becomes 2147483647, not a negative number.
LONG Saturated(uint64_t v) { return v > (uint64_t)INT32_MAX ? INT32_MAX : (LONG)v; }

using Wide = unsigned __int128;

// value in units of `from` per second as units of `to` per second, rounded.
uint64_t Rescale(uint64_t value, uint64_t from, uint64_t to) {
  if (!from) return 0;
  // The product can pass 64 bits, hence the wide type; adding half the divisor rounds to nearest.
  // 2 units at 3 per second become (2000 + 1) / 3 = 667 milliseconds.
  Wide scaled = ((Wide)value * to + from / 2) / from;
  return scaled > UINT64_MAX ? UINT64_MAX : (uint64_t)scaled;
}

std::string CodecName(const Mp4Audio& audio) {
  switch (audio.codec) {
    case Mp4Codec::Aac: {
      AacConfig config;
      config.objectType = audio.audioObjectType;
      config.sbr = audio.sbr;
      config.ps = audio.ps;
      return AacProfileName(config);
    }
    case Mp4Codec::Alac: return "ALAC";
    default: break;
  }
  // Other codecs are named by their sample entry type, high byte first, with '?' for unprintable
  // bytes. The fifth byte stays 0 and ends the string.
  char code[5] = {};
  for (int i = 0; i < 4; ++i) {
    char c = (char)(audio.sampleEntry >> (24 - 8 * i));
    code[i] = c >= 0x20 && c < 0x7F ? c : '?';
  }
  return std::string("MPEG-4 audio (") + code + ")";
}

void FillInformation(AudioState& state, const Mp4Audio& audio) {
  state.Frequency = Saturated(audio.sampleRate);
  state.Channels = Saturated(audio.channels);
  state.BitsPerSample = Saturated(audio.bitsPerSample);
  state.FormatTag = audio.codec == Mp4Codec::Alac ? kAlacFormatTag
                    : audio.codec == Mp4Codec::Aac ? (audio.sbr ? kHeAacFormatTag : kAacFormatTag)
                                                   : 0;
  state.Duration = Saturated(Rescale(audio.duration, audio.timescale, 1000));
  // The time scale need not be the decoded rate: at a scale of 24000 and a rate of 48000, each
  // unit of time counts as two samples.
  state.Samples = Saturated(Rescale(audio.duration, audio.timescale, audio.sampleRate));
  if (audio.averageBitrate) {
    state.Bitrate = Saturated(audio.averageBitrate);
  } else if (audio.duration && audio.timescale) {
    // Without a stated bitrate the mean is used: 480000 bytes over 1440000 units at 48000 per
    // second (30 s) give 128000 bits per second.
    Wide bits = (Wide)audio.audioBytes * 8 * audio.timescale / audio.duration;
    state.Bitrate = bits > INT32_MAX ? INT32_MAX : (LONG)bits;
  }
  std::string text = CodecName(audio) + " ";
  if (audio.codec == Mp4Codec::Alac) {
    text += DescribeLayout(audio.sampleRate, (WORD)audio.bitsPerSample, (WORD)audio.channels);
  } else {
    char kbps[32];
    // Rounds to the nearest thousand, so 127600 shows as 128. It uses the bitrate settled above.
    std::snprintf(kbps, sizeof kbps, "%lld Kbps; ", ((long long)state.Bitrate + 500) / 1000);
    text += DescribeRate(audio.sampleRate) + "; " + DescribeChannels((WORD)audio.channels) + "; " + kbps;
  }
  state.SetFormatString(text);
}

void ReadCues(AudioState& state, const Mp4Chapters& list) {
  // Without a sample rate a chapter time has no sample position, so no cues are made.
  if (list.chapters.empty() || !state.Frequency) return;
  state.cues.Reserve(std::min(list.chapters.size(), kMaxChapters));
  for (const Mp4Chapter& chapter : list.chapters) {
    // A title that is not valid UTF-8 is taken as ANSI text. The string must live until the
    // insertion below, because v.label points into it.
    std::u16string label = Utf8ToWide(chapter.title).value_or(AnsiToWide(chapter.title));
    CueValues v;
    uint64_t position = Rescale(chapter.start, list.timescale, (uint64_t)state.Frequency);
    // Positions stop at the 32-bit limit, about 27 hours at 44100 Hz.
    v.position = position > UINT32_MAX ? UINT32_MAX : (uint32_t)position;
    v.label = label.c_str();
    v.labelLength = (UINT)label.size();
    if (!state.cues.InsertAfterCurrent(v)) return;
  }
}

void ReadTags(AudioState& state, const ByteSource& bytes, const Mp4Box& moov) {
  std::optional<Mp4Box> meta = FindPath(bytes, moov, {BoxType("udta"), BoxType("meta")});
  if (!meta) return;
  // ISO has meta as a full box; QuickTime writers leave out the version and flags.
  uint8_t head[8] = {};
  bytes.ReadAt(meta->bodyOffset(), head, sizeof head);
  // Without version and flags, the body starts with the first child's size and its type falls at
  // bytes 4 to 7. Finding "hdlr" there means that the children start at once.
  uint64_t skip = std::string_view((const char*)head + 4, 4) == "hdlr" ? 0 : 4;
  if (std::optional<Mp4Box> ilst = FindChild(bytes, *meta, BoxType("ilst"), skip))
    ReadIlstTags(state, ReadIlstItems(bytes, *ilst));
}

std::optional<Mp4Box> FindMovie(const ByteSource& bytes) {
  BoxWalk top(bytes, WholeFile(bytes));
  // The whole top level is searched, since moov may stand behind the media data.
  while (std::optional<Mp4Box> box = top.Next())
    if (box->is(BoxType("moov"))) return box;
  return std::nullopt;
}

}  // namespace

bool BeginsMp4File(const ByteSource& bytes) {
  BoxWalk top(bytes, WholeFile(bytes));
  std::optional<Mp4Box> first = top.Next();
  return first && (first->is(BoxType("ftyp")) || first->is(BoxType("moov")));
}

bool ReadMp4Metadata(AudioState& state, const ByteSource& bytes) {
  // Both refusals come before anything is written to state.
  if (!BeginsMp4File(bytes)) return false;
  std::optional<Mp4Box> moov = FindMovie(bytes);
  if (!moov) {
    VLM_TRACE("mp4: no moov box at the top level; not read as MPEG-4 audio");
    return false;
  }
  if (std::optional<Mp4Audio> audio = ReadAudioTrack(bytes, *moov)) {
    FillInformation(state, *audio);
    Mp4Chapters chapters = ReadTrackChapters(bytes, *moov, audio->chapterTracks);
    // The Nero list is only a fallback, so a file with both kinds does not get its chapters twice.
    if (chapters.chapters.empty()) chapters = ReadNeroChapters(bytes, *moov);
    ReadCues(state, chapters);
  } else {
    VLM_TRACE("mp4: moov at %llu holds no audio track; read without audio figures", (unsigned long long)moov->offset);
  }
  ReadTags(state, bytes, *moov);
  return true;
}

void ReadMp4File(AudioState& state, const ByteSource& file, const FileName&) {
  ReadFileBytes(state, file, ReadMp4Metadata);
}

// This looks at the first box only, so a file that passes may still turn out to have no moov when
// it is read.
int ProbeMp4File(const ByteSource& file) { return CheckFileBytes(file, BeginsMp4File) ? 1 : 0; }

}  // namespace vlm
