#include "wave/wave_layout.h"

#include <algorithm>

#include "vlm/endian.h"
#include "wave/info_fields.h"
#include "wave/wave_chunk_ids.h"

namespace vlm::wave {
namespace {

bool IsPrintableId(FOURCC id) {
  for (int i = 0; i < 4; ++i) {
    uint8_t c = (uint8_t)(id >> (8 * i));
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

bool IsKnownAdtlId(FOURCC id) { return id == kLabl || id == kNote || id == kLtxt; }

// The descended chunk is one the writer writes anew.
bool IsOwned(RiffFile& f, const ChunkInfo& ck) {
  if (ck.id == kListId) return ck.type == kInfo || ck.type == kAdtl;
  if (ck.id == kCue) return true;
  if (ck.id != kDisp || ck.size < 4) return false;
  uint8_t type[4] = {};
  return f.Read(ck, type, 4) == 4 && LoadLE32(type) == kDispText;
}

// Keeps the sub-chunks of an old LIST INFO or adtl that the component does not know.
bool CarryUnknownEntries(RiffFile& f, const ChunkInfo& list, WaveLayout* layout) {
  bool info = list.type == kInfo;
  f.Seek(list.dataOffset + 4);
  ChunkInfo sub;
  while (f.Descend(&sub, &list) && sub.dataEnd() <= list.dataEnd()) {
    if (info ? !IsKnownInfoId(sub.id) : !IsKnownAdtlId(sub.id)) {
      SubChunk kept{sub.id, {}};
      if (!f.ReadRest(sub, &kept.data)) return false;
      (info ? layout->carriedInfo : layout->carriedAdtl).push_back(std::move(kept));
    }
    f.Ascend(&sub);
  }
  return true;
}

bool TakeOwned(RiffFile& f, const ChunkInfo& ck, WaveLayout* layout) {
  if (ck.id == kListId) return CarryUnknownEntries(f, ck, layout);
  return true;
}

bool AllZero(RiffFile& f, uint64_t from, uint64_t to) {
  ChunkInfo rest;
  rest.dataOffset = from;
  rest.size = (uint32_t)(to - from);
  uint8_t b[8] = {};
  f.Seek(from);
  int64_t n = f.Read(rest, b, sizeof b);
  return n == (int64_t)(to - from) && std::all_of(b, b + n, [](uint8_t v) { return v == 0; });
}

// Behind the data chunk: chunks to its end with printable ids that fit in
// the file, the last one's pad byte possibly missing, or a few zero bytes.
bool ScanBehindData(RiffFile& f, uint64_t start, WaveLayout* layout) {
  const uint64_t end = f.length();
  uint64_t pos = start;
  while (pos < end) {
    if (end - pos < 8) return AllZero(f, pos, end);
    f.Seek(pos);
    ChunkInfo ck;
    if (!f.Descend(&ck, nullptr) || !IsPrintableId(ck.id) || ck.dataEnd() > end || ck.id == kRiffId) return false;
    if (IsOwned(f, ck)) {
      if (!TakeOwned(f, ck, layout)) return false;
    } else {
      layout->carriedChunks.push_back(ck);
    }
    pos = std::min(ck.end(), end);
  }
  return true;
}

}  // namespace

bool ScanWaveLayout(RiffFile& f, WaveLayout* layout) {
  *layout = WaveLayout();
  f.Seek(0);
  ChunkInfo riff;
  if (!f.DescendRiff(&riff, kWave)) return false;
  layout->riffDataOffset = riff.dataOffset;
  const uint64_t bound = std::min(riff.dataEnd(), f.length());
  ChunkInfo ck;
  for (;;) {
    if (!f.Descend(&ck, &riff)) return false;
    if (ck.id == kData) break;
    if (ck.dataEnd() > bound) return false;
    if (IsOwned(f, ck)) {
      layout->ownedBeforeData.push_back(ck.headerOffset());
      if (!TakeOwned(f, ck, layout)) return false;
    }
    f.Seek(ck.end());
  }
  if (ck.dataEnd() > f.length()) return false;
  layout->dataEnd = ck.dataEnd();
  layout->dataIsOdd = ck.size & 1;
  uint64_t behind = std::min(ck.end(), f.length());
  // A data chunk recorded as empty with bytes behind it that are no chunks
  // is a stream whose sizes were never written: those bytes are audio.
  return ScanBehindData(f, behind, layout);
}

}  // namespace vlm::wave
