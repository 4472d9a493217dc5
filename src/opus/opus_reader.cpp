/*
 * Fills an AudioState from an Ogg Opus stream: its start gives the channels and tags, a search
 * from its end gives the last granule position, and from these come samples, duration and bitrate.
 * The format string is built last because it prints the bitrate. Reading and probing both rest on
 * ReadOpusStart, so they put the same test to the bytes.
 */
#include <cstdio>

#include "common/file_bytes_reader.h"
#include "opus/opus_format.h"
#include "opus/opus_stream.h"
#include "vlm/acm.h"
#include "vlm/trace.h"
#include "vorbis_comment/comment_prefix.h"
#include "vorbis_comment/tag_comments.h"

namespace vlm {
namespace {

LONG Saturated(uint64_t v) { return v > (uint64_t)INT32_MAX ? INT32_MAX : (LONG)v; }

// The size is compared before the magic so that the view never reaches past a short or empty
// packet.
void ReadTags(AudioState& state, const std::vector<uint8_t>& packet) {
  if (std::optional<ParsedCommentPacket> parsed = ParseCommentPacket(packet, kOpusTagsPacket)) {
    ReadTagComments(state, parsed->block.entries);
  } else if (packet.size() >= kOpusTagsPacket.magic.size() &&
             std::string_view((const char*)packet.data(), kOpusTagsPacket.magic.size()) == kOpusTagsPacket.magic) {
    VLM_TRACE("opus: the OpusTags packet is damaged; its whole leading entries are read");
    ReadTagComments(state, LeadingEntries(std::span(packet).subspan(kOpusTagsPacket.magic.size())));
  }
}

void Describe(AudioState& state) {
  char kbps[32];
  // Rounds to the nearest thousand, 64499 to 64 and 64500 to 65; the 64-bit sum cannot overflow
  // for a bitrate clamped at INT32_MAX.
  std::snprintf(kbps, sizeof kbps, "%d Kbps; ", (int)(((int64_t)state.Bitrate + 500) / 1000));
  state.SetFormatString("Ogg Opus " + DescribeRate((DWORD)state.Frequency) + "; " +
                        DescribeChannels((WORD)state.Channels) + "; " + kbps);
}

}  // namespace

bool ReadOpusMetadata(AudioState& state, const ByteSource& in) {
  OpusStreamStart start;
  if (!ReadOpusStart(in, start)) {
    VLM_TRACE("opus: no Ogg page with an OpusHead at the start of the file; not read as Ogg Opus");
    return false;
  }
  if (start.tags.empty()) VLM_TRACE("opus: no whole OpusTags packet after the OpusHead; read without tags");
  state.FormatTag = kOpusFormatTag;
  state.Frequency = kOpusRate;
  state.Channels = start.head.channels;
  state.BitsPerSample = 16;  // what the decoder gives, as for Vorbis
  ReadTags(state, start.tags);

  OpusStreamEnd end = FindOpusStreamEnd(in, start);
  uint64_t samples = 0;
  if (end.chained) {
    VLM_TRACE("opus: the last page belongs to another stream; samples are counted link by link");
    samples = ChainedOpusSamples(in);
  } else if (end.granule > (int64_t)start.head.preSkip) {
    samples = (uint64_t)(end.granule - start.head.preSkip);
  } else {
    VLM_TRACE("opus: no granule position past the pre-skip near the end (%lld); no duration", (long long)end.granule);
  }
  state.Samples = Saturated(samples);
  // With no samples the division below would be by zero, so Duration and Bitrate keep the values
  // they had.
  if (samples) {
    using Wide = unsigned __int128;
    // Milliseconds, rounded by adding half the divisor: 24 samples give (24000 + 24000) / 48000 =
    // 1, and 23 give 0.
    state.Duration = Saturated((uint64_t)(((Wide)samples * 1000 + kOpusRate / 2) / kOpusRate));
    // Page headers count as audio here, and so do the later links of a chained file.
    uint64_t audio = in.size() > start.headersEnd ? in.size() - start.headersEnd : 0;
    Wide bits = (Wide)audio * 8 * kOpusRate / samples;
    state.Bitrate = bits > INT32_MAX ? INT32_MAX : (LONG)bits;
  }
  Describe(state);
  return true;
}

namespace {

bool BeginsOpusStream(const ByteSource& in) {
  OpusStreamStart start;
  return ReadOpusStart(in, start);
}

}  // namespace

void ReadOpusFile(AudioState& state, const ByteSource& file, const FileName&) {
  ReadFileBytes(state, file, ReadOpusMetadata);
}

int ProbeOpusFile(const ByteSource& file) { return CheckFileBytes(file, BeginsOpusStream) ? 1 : 0; }

}  // namespace vlm
