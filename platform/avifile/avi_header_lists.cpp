#include "avi_header_lists.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "vlm/endian.h"

namespace vlm {
namespace {

constexpr uint32_t kAvi = AviFourCC('A', 'V', 'I', ' ');
constexpr uint32_t kHdrl = AviFourCC('h', 'd', 'r', 'l');
constexpr uint32_t kStrl = AviFourCC('s', 't', 'r', 'l');
constexpr uint32_t kStrh = AviFourCC('s', 't', 'r', 'h');
constexpr uint32_t kStrf = AviFourCC('s', 't', 'r', 'f');
constexpr uint32_t kStrn = AviFourCC('s', 't', 'r', 'n');

// The stream header on disk (AVISTREAMHEADER): the fields through
// dwSampleSize take 48 bytes; the frame rectangle of four 16-bit values
// follows in most files.
constexpr size_t kStreamHeaderFields = 48;
constexpr size_t kStreamHeaderWithFrame = 56;

// No audio or video format comes near this; larger ones are refused rather
// than held in memory.
constexpr size_t kMaxFormatSize = 1 << 20;

void DecodeStreamHeader(const uint8_t* h, size_t n, AVISTREAMINFOA* info) {
  info->fccType = LoadLE32(h);
  info->fccHandler = LoadLE32(h + 4);
  info->dwFlags = LoadLE32(h + 8);
  info->wPriority = LoadLE16(h + 12);
  info->wLanguage = LoadLE16(h + 14);
  info->dwInitialFrames = LoadLE32(h + 16);
  info->dwScale = LoadLE32(h + 20);
  info->dwRate = LoadLE32(h + 24);
  info->dwStart = LoadLE32(h + 28);
  info->dwLength = LoadLE32(h + 32);
  info->dwSuggestedBufferSize = LoadLE32(h + 36);
  info->dwQuality = LoadLE32(h + 40);
  info->dwSampleSize = LoadLE32(h + 44);
  if (n >= kStreamHeaderWithFrame) {
    info->rcFrame.left = (int16_t)LoadLE16(h + 48);
    info->rcFrame.top = (int16_t)LoadLE16(h + 50);
    info->rcFrame.right = (int16_t)LoadLE16(h + 52);
    info->rcFrame.bottom = (int16_t)LoadLE16(h + 54);
  }
}

void ReadName(AviChunkReader& reader, const AviChunk& strl, AVISTREAMINFOA* info) {
  AviChunk strn;
  if (!reader.Find(strl, kStrn, 0, &strn)) return;
  size_t n = reader.ReadData(strn, info->szName, sizeof info->szName - 1);
  info->szName[n] = 0;
}

void ReadFormat(AviChunkReader& reader, const AviChunk& strl, AviStreamRecord* stream) {
  AviChunk strf;
  if (!reader.Find(strl, kStrf, 0, &strf) || strf.size() > kMaxFormatSize) return;
  try {
    stream->format.resize((size_t)strf.size());
  } catch (const std::bad_alloc&) {
    return;
  }
  stream->format.resize(reader.ReadData(strf, stream->format.data(), stream->format.size()));
  stream->formatReadable = true;
}

}  // namespace

bool FindHeaderList(AviChunkReader& reader, AviChunk* hdrl) {
  AviChunk riff;
  if (!reader.ChunkAt(0, reader.WholeFile(), &riff) || riff.id != kAviRiffId || riff.type != kAvi) return false;
  return reader.Find(riff, kAviListId, kHdrl, hdrl);
}

bool FindAviStream(AviChunkReader& reader, const AviChunk& hdrl, DWORD fccType, LONG index,
                   AviStreamRecord* stream) {
  if (index < 0) return false;
  LONG seen = 0;
  uint64_t at = hdrl.dataOffset;
  AviChunk c;
  for (int count = 0; count < kMaxChunksPerList && reader.ChunkAt(at, hdrl, &c); ++count) {
    at = c.next();
    AviChunk strh;
    if (c.id != kAviListId || c.type != kStrl || !reader.Find(c, kStrh, 0, &strh)) continue;
    uint8_t h[kStreamHeaderWithFrame] = {};
    size_t n = reader.ReadData(strh, h, sizeof h);
    if (n < 4) continue;  // not even a type: no stream
    if (fccType != 0 && LoadLE32(h) != fccType) continue;
    if (seen++ != index) continue;

    *stream = AviStreamRecord();
    stream->infoReadable = n >= kStreamHeaderFields;
    if (stream->infoReadable) DecodeStreamHeader(h, n, &stream->info);
    stream->info.fccType = LoadLE32(h);
    ReadName(reader, c, &stream->info);
    ReadFormat(reader, c, stream);
    return true;
  }
  return false;
}

}  // namespace vlm
