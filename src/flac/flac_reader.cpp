/*
 * Fills an AudioState from the metadata of a FLAC stream. ReadFlacMetadata lists the blocks, then
 * walks them in file order and uses the first STREAMINFO, comment block and cue sheet, passing
 * over later ones of the same type. A damaged block among these ends the walk, but what was filled
 * before it stays and the result is still true; a missing marker alone gives false. The probe is
 * stricter and wants a whole STREAMINFO as the very first block.
 */
#include <cstdio>

#include "common/file_bytes_reader.h"
#include "flac/cue_sheet.h"
#include "flac/flac_format.h"
#include "flac/flac_layout.h"
#include "flac/stream_info.h"
#include "vlm/acm.h"
#include "vlm/trace.h"
#include "vorbis_comment/comment_prefix.h"
#include "vorbis_comment/tag_comments.h"

namespace vlm {
namespace {

// Clamps instead of wrapping to a negative number: 3000000000 samples become 2147483647, while
// wideSamples keeps the full count.
LONG Saturated(uint64_t v) { return v > (uint64_t)INT32_MAX ? INT32_MAX : (LONG)v; }

void FillInformation(AudioState& state, const FlacStreamInfo& info, uint64_t audioBytes) {
  state.FormatTag = kFlacFormatTag;
  state.Frequency = (LONG)info.sampleRate;
  state.Channels = (LONG)info.channels;
  state.BitsPerSample = (LONG)info.bitsPerSample;
  state.Samples = Saturated(info.totalSamples);
  state.wideSamples = (int64_t)info.totalSamples;  // 36 bits at most
  // Either value may be zero (a total of 0 means unknown) and both serve as divisors below.
  // Duration and Bitrate then keep what they held.
  if (info.sampleRate && info.totalSamples) {
    using Wide = unsigned __int128;
    // Adding half the rate rounds to the nearest millisecond: 1000 samples at 44100 Hz give
    // 1022050 / 44100 = 23, where plain division would give 22.
    const uint64_t milliseconds = (uint64_t)(((Wide)info.totalSamples * 1000 + info.sampleRate / 2) / info.sampleRate);
    state.Duration = Saturated(milliseconds);
    state.wideDuration = (double)milliseconds;
    // Average over the audio frames: 1000000 bytes for 441000 samples at 44100 Hz give 800000 bits
    // per second.
    Wide bits = (Wide)audioBytes * 8 * info.sampleRate / info.totalSamples;
    state.Bitrate = bits > INT32_MAX ? INT32_MAX : (LONG)bits;
  }
  std::string text = "FLAC " + DescribeLayout(info.sampleRate, (WORD)info.bitsPerSample, (WORD)info.channels);
  state.SetFormatString(text);
}

}  // namespace

bool ReadFlacMetadata(AudioState& state, const ByteSource& in) {
  FlacLayout layout;
  if (!ReadFlacLayout(in, layout)) {
    VLM_TRACE("flac: no \"fLaC\" marker followed by metadata blocks; not read as FLAC");
    return false;
  }
  if (!layout.complete) VLM_TRACE("flac: the metadata blocks do not end with a last block inside the file");
  bool haveInfo = false, haveComments = false, haveCues = false;
  std::vector<uint8_t> body;
  // Blocks in file order; a block that cannot be read whole ends the read
  // with what came before it.
  for (const FlacBlock& block : layout.blocks) {
    if (block.is(FlacBlockType::StreamInfo) && !haveInfo) {
      FlacStreamInfo info;
      if (!ReadBlockBody(in, block, body) || !ParseStreamInfo(body.data(), body.size(), info)) {
        VLM_TRACE("flac: STREAMINFO at %llu cannot be read whole; read ends", (unsigned long long)block.offset);
        return true;
      }
      // Without a complete layout audioStart() is just the end of the last block found, so the
      // audio size counts as 0 and so does the bit rate.
      uint64_t audio = layout.complete && in.size() > layout.audioStart() ? in.size() - layout.audioStart() : 0;
      FillInformation(state, info, audio);
      haveInfo = true;
    } else if (block.is(FlacBlockType::VorbisComment) && !haveComments) {
      // A block cut short is read as far as its whole entries go.
      if (!ReadBlockBody(in, block, body)) {
        VLM_TRACE("flac: comment block at %llu lies past the end of the file; read ends",
                  (unsigned long long)block.offset);
        return true;
      }
      std::optional<ParsedCommentPacket> parsed = ParseCommentPacket(body, kBareCommentBlock);
      if (!parsed) {
        VLM_TRACE("flac: comment block at %llu is damaged; its whole leading entries are read, then the read ends",
                  (unsigned long long)block.offset);
        ReadTagComments(state, LeadingEntries(body));
        return true;
      }
      ReadTagComments(state, parsed->block.entries);
      haveComments = true;
    } else if (block.is(FlacBlockType::CueSheet) && !haveCues) {
      // Stays false when the body cannot be read, so that case adds no points and ends the read
      // below like a damaged sheet.
      bool whole = false;
      std::vector<FlacCuePoint> points;
      if (ReadBlockBody(in, block, body)) points = ParseCueSheet(body.data(), body.size(), &whole);
      AddCuePoints(state.cues, points);
      haveCues = true;
      if (!whole) {
        VLM_TRACE("flac: cue sheet at %llu is damaged; %zu points read, then the read ends",
                  (unsigned long long)block.offset, points.size());
        return true;
      }
    }
  }
  return true;
}

namespace {

// A FLAC stream whose first block is a whole STREAMINFO with a sample rate.
bool BeginsWithStreamInfo(const ByteSource& in) {
  FlacLayout layout;
  std::vector<uint8_t> body;
  FlacStreamInfo info;
  if (!ReadFlacLayout(in, layout) || layout.blocks.empty()) return false;
  const FlacBlock& first = layout.blocks.front();
  // The order matters: the body must be read before it is parsed, and the rate is set by the
  // parse. layout.complete is not asked for, so a file cut off after STREAMINFO still passes.
  return first.is(FlacBlockType::StreamInfo) && ReadBlockBody(in, first, body) &&
         ParseStreamInfo(body.data(), body.size(), info) && info.sampleRate != 0;
}

}  // namespace

void ReadFlacFile(AudioState& state, const ByteSource& file, const FileName&) {
  ReadFileBytes(state, file, ReadFlacMetadata);
}

int ProbeFlacFile(const ByteSource& file) { return CheckFileBytes(file, BeginsWithStreamInfo) ? 1 : 0; }

}  // namespace vlm
