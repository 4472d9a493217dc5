#include "avi/avi_format.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "avi/avi_audio_stream.h"
#include "common/riff_info.h"
#include "vlm/chunk_walk.h"
#include "vlm/riff.h"
#include "vlm/acm.h"
#include "vlm/muldiv.h"
#include "vlm/trace.h"
#include "vlm/waveformat.h"
#include "common/acm_format_description.h"

namespace vlm {
namespace {

// The stream's length in blocks; a stream header that cannot be read counts
// as an empty stream.
DWORD StreamLength(PAVISTREAM stream) {
  AVISTREAMINFOA info;
  if (AVIStreamInfoA(stream, &info, sizeof info) != S_OK) {
    VLM_TRACE("avi: the audio stream's header cannot be read; its length counts as 0");
    return 0;
  }
  return info.dwLength;
}

// The stream's format, at most the block's 180 bytes of it; false when its
// size cannot be read.
bool ReadFormatBlock(PAVISTREAM stream, uint8_t (&block)[kWaveFormatBlockSize]) {
  std::memset(block, 0, sizeof block);
  LONG size = (LONG)kWaveFormatHeaderSize;
  if (AVIStreamReadFormat(stream, 0, nullptr, &size) != S_OK) return false;
  LONG want = std::clamp<LONG>(size, 0, (LONG)sizeof block);
  AVIStreamReadFormat(stream, 0, block, &want);
  return true;
}

// The format the stream decodes to: PCM as stored, anything else as an
// installed converter suggests; false when none decodes it.
bool ChooseTarget(std::span<const uint8_t> source, const WAVEFORMATEX& header, WAVEFORMATEX* target) {
  if (header.wFormatTag == WAVE_FORMAT_PCM) {
    *target = header;
    return true;
  }
  DWORD largest = 0;
  acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT, &largest);
  std::vector<uint8_t> suggested(std::max<size_t>(largest, kWaveFormatHeaderSize + header.cbSize), 0);
  if (acmFormatSuggest(source, suggested) != MMSYSERR_NOERROR) return false;
  *target = ReadWaveFormatHeader(suggested);
  return true;
}

void ReadAudioStream(AudioState& s, PAVISTREAM stream) {
  const DWORD length = StreamLength(stream);
  uint8_t block[kWaveFormatBlockSize];
  if (!ReadFormatBlock(stream, block)) {
    VLM_TRACE("avi: the audio stream's format cannot be read; no audio figures");
    return;
  }
  const std::span<const uint8_t> source(block, sizeof block);
  const WAVEFORMATEX header = ReadWaveFormatHeader(source);

  // The byte length of the audio stream; it stands even when no converter
  // decodes the format.
  const uint64_t streamBytes = (uint64_t)header.nBlockAlign * length;
  s.Size = SaturatedLong(streamBytes);

  WAVEFORMATEX target;
  if (!ChooseTarget(source, header, &target)) {
    VLM_TRACE("avi: no converter decodes format tag 0x%04X; only the stream's size is read",
              (unsigned)header.wFormatTag);
    return;
  }
  s.FormatTag = header.wFormatTag;
  s.Channels = target.nChannels;
  s.Bitrate = SaturatedLong((uint64_t)header.nAvgBytesPerSec * 8u);
  s.BitsPerSample = target.wBitsPerSample;
  s.Frequency = SaturatedLong(target.nSamplesPerSec);
  // Counted in 64 bits: a stream's block count times its block size passes 4 GiB.
  uint64_t frames = DescribeAcmFormat(source, target, streamBytes, s);
  s.Duration = DurationMs(frames, target.nSamplesPerSec);
}

// The LIST INFO chunks of the first RIFF "AVI " chunk, with the mapping of
// the RIFF INFO convention that WAVE files from other tools follow (INAM the
// title, IPRD the album, IPRT the track). A file that cannot be read keeps
// the fields as they are.
void ReadAviTags(AudioState& s, const ByteSource& file) {
  RiffFile f;
  if (!f.Open(file)) return;
  ChunkInfo riff;
  if (!FindRiffForm(f.bytes(), FourCC("AVI "), &riff)) {
    VLM_TRACE("avi: no RIFF chunk of form \"AVI \" at the start of the file; no tags");
    return;
  }
  riffinfo::InfoTags tags;
  ChunkWalk chunks(f.bytes(), riff);
  ChunkInfo ck;
  while (chunks.Next(&ck))
    if (ck.id == kListId && ck.type == riffinfo::kInfo && !riffinfo::ReadInfoList(f, ck, &tags)) {
      VLM_TRACE("avi: INFO list at %llu cannot be read; no tags", (unsigned long long)ck.headerOffset());
      return;
    }
  if (chunks.endedPastParent())
    VLM_TRACE("avi: chunk at %llu reaches past the RIFF chunk's end; the tags before it are read",
              (unsigned long long)chunks.position());
  riffinfo::AssignTags(tags, false, s);
}

}  // namespace

void ReadAviFile(AudioState& s, const ByteSource& file, const FileName&) {
  AviAudioStream audio(file);
  if (audio.get())
    ReadAudioStream(s, audio.get());
  else
    VLM_TRACE("avi: no audio stream; only the tags are read");
  ReadAviTags(s, file);
}

int ProbeAVIFile(const ByteSource& file) {
  AviAudioStream audio(file);
  return audio.get() ? 1 : -1;
}

namespace {
const char* const kAviExtensions[] = {".avi", nullptr};
}  // namespace

const FormatDescriptor kAviFormat = {
    .type = TYPE_AVI,
    .typeName = "TYPE_AVI",
    .name = "AVI",
    .article = "an",
    .extensions = kAviExtensions,
    .probe = ProbeAVIFile,
    .read = ReadAviFile,
    .write = nullptr,
    .infoSupported = false,
    .cuesWritable = false,
};

}  // namespace vlm
