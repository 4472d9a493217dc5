#include "avi_header_lists.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "vlm/chunk_walk.h"
#include "vlm/endian.h"

namespace vlm {
namespace {

constexpr FOURCC kAvi = FourCC("AVI ");
constexpr FOURCC kHdrl = FourCC("hdrl");
constexpr FOURCC kStrl = FourCC("strl");
constexpr FOURCC kStrh = FourCC("strh");
constexpr FOURCC kStrf = FourCC("strf");
constexpr FOURCC kStrn = FourCC("strn");

// Hostile files may hold a great many tiny chunks; header lists never do.
constexpr int kMaxChunksPerList = 1 << 16;

// The stream header on disk (AVISTREAMHEADER): the fields through
// dwSampleSize take 48 bytes; most files add a frame rectangle of four
// 16-bit values.
constexpr size_t kStreamHeaderFields = 48;
constexpr size_t kStreamHeaderWithFrame = 56;

// No audio or video format comes near this; larger ones are refused rather
// than held in memory.
constexpr uint32_t kMaxFormatSize = 1 << 20;

// A chunk's data never reaches beyond the list that holds it; every chunk
// counts towards the limit, the empty ones too.
constexpr ChunkWalkRules kHeaderListRules{.pastParent = PastParent::Clipped, .empty = EmptyChunks::Given};

// The first chunk of the list with the id (and, when type is not 0, the
// list type); the file's position is then at the chunk's data.
bool FindChunk(RiffFile& file, const ChunkInfo& list, FOURCC id, FOURCC type, ChunkInfo* found) {
  ChunkWalk chunks(file.bytes(), list, kHeaderListRules);
  ChunkInfo c;
  for (int n = 0; n < kMaxChunksPerList && chunks.Next(&c); ++n) {
    if (c.id == id && (type == 0 || c.type == type)) {
      *found = c;
      file.Seek(c.dataOffset + (c.hasType() ? 4 : 0));
      return true;
    }
  }
  return false;
}

// Up to size bytes of a chunk's data from its start.
size_t ReadData(RiffFile& file, const ChunkInfo& chunk, void* data, size_t size) {
  file.Seek(chunk.dataOffset);
  int64_t got = file.Read(chunk, data, size);
  return got > 0 ? (size_t)got : 0;
}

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

void ReadName(RiffFile& file, const ChunkInfo& strl, AVISTREAMINFOA* info) {
  ChunkInfo strn;
  if (!FindChunk(file, strl, kStrn, 0, &strn)) return;
  size_t n = ReadData(file, strn, info->szName, sizeof info->szName - 1);
  info->szName[n] = 0;
}

void ReadFormat(RiffFile& file, const ChunkInfo& strl, AviStreamRecord* stream) {
  ChunkInfo strf;
  if (!FindChunk(file, strl, kStrf, 0, &strf) || strf.size > kMaxFormatSize) return;
  if (!file.ReadRest(strf, &stream->format)) return;
  stream->formatReadable = true;
}

}  // namespace

bool FindHeaderList(RiffFile& file, ChunkInfo* hdrl) {
  ChunkInfo riff;
  if (!FindRiffForm(file.bytes(), kAvi, &riff)) return false;
  return FindChunk(file, riff, kListId, kHdrl, hdrl);
}

bool FindAviStream(RiffFile& file, const ChunkInfo& hdrl, DWORD fccType, LONG index, AviStreamRecord* stream) {
  if (index < 0) return false;
  LONG seen = 0;
  ChunkWalk chunks(file.bytes(), hdrl, kHeaderListRules);
  ChunkInfo c;
  for (int n = 0; n < kMaxChunksPerList && chunks.Next(&c); ++n) {
    ChunkInfo strh;
    if (c.id != kListId || c.type != kStrl || !FindChunk(file, c, kStrh, 0, &strh)) continue;
    uint8_t h[kStreamHeaderWithFrame] = {};
    size_t got = ReadData(file, strh, h, sizeof h);
    if (got < 4) continue;  // not even a type: no stream
    if (fccType != 0 && LoadLE32(h) != fccType) continue;
    if (seen++ != index) continue;

    *stream = AviStreamRecord();
    stream->infoReadable = got >= kStreamHeaderFields;
    if (stream->infoReadable) DecodeStreamHeader(h, got, &stream->info);
    stream->info.fccType = LoadLE32(h);
    ReadName(file, c, &stream->info);
    ReadFormat(file, c, stream);
    return true;
  }
  return false;
}

}  // namespace vlm
