#include "wave/wave_layout.h"

#include <algorithm>

#include "vlm/chunk_walk.h"
#include "vlm/endian.h"
#include "wave/wave_chunk_ids.h"
#include "wave/wave_id3_chunk.h"

namespace vlm::wave {
namespace {

bool IsKnownAdtlId(FOURCC id) { return id == kLabl || id == kNote || id == kLtxt; }

// The descended chunk is one the writer writes anew.
bool IsOwned(RiffFile& f, const ChunkInfo& ck) {
  if (ck.id == kListId) return ck.type == kInfo || ck.type == kAdtl;
  if (ck.id == kCue) return true;
  if (ck.id != kDisp || ck.size < 4) return false;
  uint8_t type[4] = {};
  f.Seek(ck.dataOffset);
  return f.Read(ck, type, 4) == 4 && LoadLE32(type) == kDispText;
}

// Reads what an owned chunk says: its tags, and the entries of a LIST the
// component does not know, to carry them over.
bool TakeOwned(RiffFile& f, const ChunkInfo& ck, WaveLayout* layout) {
  if (ck.id == kDisp) return ReadDisp(f, ck, &layout->tags);
  if (ck.id != kListId) return true;
  if (ck.type == kInfo) return ReadInfoList(f, ck, &layout->tags, &layout->carriedInfo);
  ChunkWalk entries(f.bytes(), ck);
  ChunkInfo sub;
  while (entries.Next(&sub))
    if (!IsKnownAdtlId(sub.id)) layout->carriedAdtl.push_back(sub);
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

// Behind the data chunk: chunks with printable ids that fit in the RIFF
// chunk (the last one's pad byte possibly missing), or a few zero bytes. The
// walk's headers are bounded by the file, not by the RIFF chunk, and it gives
// every empty chunk: a chunk crossing the end of the RIFF chunk and an empty
// one are both bytes that are no chunks here, not the end of the walk.
std::string ScanArea(RiffFile& f, uint64_t limit, WaveLayout* layout) {
  ChunkWalk walk(f.bytes(), layout->areaStart, {.empty = EmptyChunks::Given});
  bool anyVisible = false;
  while (walk.position() < limit) {
    const uint64_t pos = walk.position();
    if (limit - pos < 8) {
      if (!AllZero(f, pos, limit)) return "bytes behind the data chunk that are no chunks";
      break;
    }
    ChunkInfo ck;
    if (!walk.Next(&ck) || !IsPrintableFourCC(ck.id) || ck.dataEnd() > limit || ck.id == kRiffId)
      return "bytes behind the data chunk that are no chunks";
    if (ck.id == kJunk) {
      if (pos == layout->areaStart) layout->frontJunkEnd = ck.dataEnd();
      if (anyVisible && layout->backJunkAt == 0) {
        layout->backJunkAt = pos;
        layout->backJunkEnd = ck.dataEnd();
      }
    } else {
      if (!anyVisible) layout->visibleStart = pos;
      anyVisible = true;
      layout->visibleEnd = std::min(ck.end(), limit);
      layout->backJunkAt = layout->backJunkEnd = 0;
      if (IsOwned(f, ck)) {
        if (!TakeOwned(f, ck, layout)) return "a tag chunk could not be read";
      } else {
        if (IsId3ChunkId(ck.id) && layout->id3Chunk.dataOffset == 0) layout->id3Chunk = ck;
        layout->carriedChunks.push_back(ck);
      }
    }
  }
  layout->areaEnd = std::min(walk.position(), limit);
  if (!anyVisible) layout->visibleStart = layout->visibleEnd = layout->areaEnd;
  return {};
}

}  // namespace

std::string ScanWaveLayout(RiffFile& f, WaveLayout* layout) {
  *layout = WaveLayout();
  layout->fileLength = f.length();
  ChunkInfo riff;
  if (!FindRiffForm(f.bytes(), kWave, &riff)) {
    // The writer keeps no ds64 sizes right yet: such a file is read, not written.
    LargeSizes sizes;
    if (FindLargeRiffForm(f.bytes(), kWave, &riff, &sizes) && sizes.source == LargeSizes::Source::Ds64)
      return "tags are not written into RF64 or BW64 files (WAVE with 64-bit sizes) yet";
    return "no RIFF WAVE chunk";
  }
  // A stream's sizes were never written: where its audio ends is not known
  // to the writer (the reader takes it to run to the end of the file).
  constexpr const char* kStreamed = "a size was never written (a WAVE streamed through a pipe)";
  if (riff.size == 0) return kStreamed;
  layout->riffDataOffset = riff.dataOffset;
  layout->riffEnd = riff.dataEnd();
  layout->riffSizeWrong = riff.dataEnd() > layout->fileLength;
  // The walk the reader makes: what it cannot reach does not exist for it.
  // A chunk that reaches past the RIFF chunk is given, to be refused.
  ChunkWalk chunks(f.bytes(), riff, {.pastParent = PastParent::Given});
  const uint64_t bound = chunks.limit();
  bool sawFmt = false;
  ChunkInfo ck;
  for (;;) {
    if (!chunks.Next(&ck)) return "no data chunk";
    if (ck.id == kData) break;
    if (ck.dataEnd() > bound) return "a chunk before the data reaches past the RIFF chunk";
    sawFmt |= ck.id == kFmt && ck.size >= 16;
    if (IsId3ChunkId(ck.id) && layout->id3Chunk.dataOffset == 0) {
      layout->id3Chunk = ck;
      layout->id3BeforeData = true;
    }
    if (IsOwned(f, ck)) {
      layout->ownedBeforeData.push_back(ck.headerOffset());
      if (!TakeOwned(f, ck, layout)) return "a tag chunk could not be read";
    }
  }
  if (ck.dataEnd() > layout->fileLength)
    return ck.size == kSizeNotInHeader ? kStreamed : "the data chunk reaches past the end of the file";
  if (ck.dataEnd() > riff.dataEnd()) return "the data chunk reaches past the RIFF chunk";
  layout->dataEnd = ck.dataEnd();
  layout->padMissing = (ck.size & 1) && ck.dataEnd() == layout->fileLength;
  layout->areaStart = ck.end();
  layout->trailingStart = std::min(riff.end(), layout->fileLength);
  ChunkInfo left;
  if (ReadChunkHeader(f.bytes(), layout->trailingStart, layout->fileLength, kRiffSyntax, &left) &&
      left.id == kJunk && left.dataEnd() >= layout->fileLength) {
    layout->abandonedFrom = layout->trailingStart;
    layout->trailingStart = layout->fileLength;
  }
  // A data chunk recorded as empty with bytes behind it that are no chunks
  // is a stream whose sizes were never written: those bytes are audio.
  std::string why = ScanArea(f, std::max(bound, layout->areaStart), layout);
  if (!why.empty()) return why;
  for (const ChunkInfo& c : layout->carriedChunks) sawFmt |= c.id == kFmt && c.size >= 16;
  if (!sawFmt) return "no format chunk";
  return {};
}

}  // namespace vlm::wave
