// The one walk over chunks: the chunks of a RIFF file, of a chunk's data, or
// of any container of the same shape with big-endian sizes (AIFF). Its rules
// of bounds hold for every reader and for the writer's survey alike:
// - A chunk is an 8-byte header (four-character id, 32-bit size), its data,
//   and a pad byte when the size is odd; the next chunk starts behind the pad.
// - The data of a chunk with a type ("RIFF" and "LIST"; "FORM" in AIFF)
//   begins with its four-byte type, which its size counts.
// - A header, and the type of a chunk that has one, must lie wholly within
//   the walk's limit: the end of the parent's data and the end of the bytes.
//   A header cut by the limit ends the walk.
// - A chunk whose data reaches past the end of its parent's data is the last
//   the walk can reach; the walk's rules say what becomes of it.
// - A chunk whose size reaches past the end of the bytes, but not past its
//   parent's data, is given; the walk ends behind it.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "vlm/byte_source.h"
#include "vlm/riff.h"

namespace vlm {

enum class ByteOrder { LittleEndian, BigEndian };

// How a container spells its chunks. Ids are read as the four characters
// they are in every byte order; only the sizes follow `sizes`.
struct ChunkSyntax {
  ByteOrder sizes = ByteOrder::LittleEndian;
  // The ids of the chunks whose data begins with a type.
  FOURCC typedIds[2] = {kRiffId, kListId};

  bool HasType(FOURCC id) const { return id == typedIds[0] || id == typedIds[1]; }
};
inline constexpr ChunkSyntax kRiffSyntax{};

// What a walk does with a chunk whose data reaches past its parent's data.
enum class PastParent {
  EndsWalk,  // the walk ends before it; the chunks before it stand
  Clipped,   // it is given with its size cut to the parent's data
  Given,     // it is given as it is, for the caller to judge
};

// What a walk does with empty chunks (headers of eight zero bytes).
enum class EmptyChunks {
  Skipped,  // a run of them is passed over in one step, holes of sparse files included
  Given,    // each is given
};

inline constexpr FOURCC kRf64Id = FourCC("RF64");
inline constexpr FOURCC kBw64Id = FourCC("BW64");
inline constexpr FOURCC kDs64Id = FourCC("ds64");
inline constexpr FOURCC kDataId = FourCC("data");
// The 32-bit size of a chunk whose real size is given elsewhere (in an RF64
// file's ds64 chunk), or that a streaming writer never wrote.
inline constexpr uint32_t kSizeNotInHeader = 0xFFFFFFFF;

// The sizes of a RIFF-shaped file that its chunk headers do not hold.
// - RF64 and BW64 files (the 64-bit twins of RIFF WAVE) keep in their first
//   chunk, "ds64", the 64-bit sizes of the RIFF chunk, of the data chunk and
//   of any other chunk larger than 32 bits can say; those chunks' headers
//   hold 0xFFFFFFFF.
// - A RIFF file written through a pipe has sizes 0xFFFFFFFF (or 0) that were
//   never filled in: its data chunk runs to the end of its parent.
struct LargeSizes {
  enum class Source { Ds64, Streamed };
  Source source = Source::Ds64;
  FOURCC form = kRiffId;  // the id of the file's first chunk: RIFF, RF64 or BW64
  uint64_t riffSize = 0;
  uint64_t dataSize = 0;
  uint64_t sampleCount = 0;
  // The ds64 table: chunk ids and their 64-bit sizes, in file order.
  std::vector<std::pair<FOURCC, uint64_t>> table;
  // A streamed data chunk recorded as empty runs to the end too (only when
  // the RIFF size was not written either: otherwise the chunk is empty).
  bool emptyDataRuns = false;
};

// Sizes above this are held to it, so offsets plus sizes never wrap.
inline constexpr uint64_t kLargestChunkSize = (uint64_t)1 << 62;

struct ChunkWalkRules {
  ChunkSyntax syntax = kRiffSyntax;
  PastParent pastParent = PastParent::EndsWalk;
  EmptyChunks empty = EmptyChunks::Skipped;
  // When set, a header's size it replaces is replaced before the other
  // rules judge the chunk. The sizes must outlive the walk.
  const LargeSizes* largeSizes = nullptr;
};

// The header at `at` (and the type of a chunk that has one), when it lies
// wholly before `limit` and can be read; for a chunk with a type, dataOffset
// is that of the type.
bool ReadChunkHeader(const ByteSource& bytes, uint64_t at, uint64_t limit, const ChunkSyntax& syntax,
                     ChunkInfo* chunk);

// The chunks one after the other: `while (walk.Next(&chunk)) ...`. The walk
// reads only headers, and the bytes must outlive it.
class ChunkWalk {
 public:
  // The chunks of the parent's data (behind its type, when it has one).
  ChunkWalk(const ByteSource& bytes, const ChunkInfo& parent, ChunkWalkRules rules = {});
  // Top-level chunks from `from` to the end of the bytes.
  ChunkWalk(const ByteSource& bytes, uint64_t from, ChunkWalkRules rules = {});

  // The next chunk; false when the walk has ended.
  bool Next(ChunkInfo* chunk);

  // Where the next header is looked for: behind the last chunk given and its
  // pad byte, or behind the empty chunks passed over (the start, before the
  // first). A walk that ended past its parent stays on that chunk's header.
  uint64_t position() const { return pos_; }
  // Headers lie before this: the parent's data end and the end of the bytes.
  uint64_t limit() const { return limit_; }
  // The walk ended at a chunk reaching past its parent (PastParent::EndsWalk).
  bool endedPastParent() const { return endedPastParent_; }

 private:
  void PassEmptyRun();
  void ApplyLargeSize(ChunkInfo* c) const;

  const ByteSource& bytes_;
  ChunkWalkRules rules_;
  bool hasParent_;
  uint64_t parentEnd_;
  uint64_t limit_;
  uint64_t pos_;
  bool ended_ = false;
  bool endedPastParent_ = false;
};

// The first top-level "RIFF" chunk of the form type from `from` on.
bool FindRiffForm(const ByteSource& bytes, FOURCC formType, ChunkInfo* riff, uint64_t from = 0);

// The first top-level chunk of the form type that is a "RIFF" chunk, or an
// "RF64" or "BW64" chunk whose first chunk is a readable ds64 chunk. It is
// given as a RIFF chunk with its real size: from the ds64 chunk, or, for a
// RIFF size of 0 or 0xFFFFFFFF, to the end of the bytes. `sizes` is what
// the walk of its chunks is to use (ChunkWalkRules::largeSizes): the ds64
// sizes, or for a RIFF chunk those of a stream (a data chunk of size
// 0xFFFFFFFF, or 0 when the RIFF size was not written, runs to the end).
bool FindLargeRiffForm(const ByteSource& bytes, FOURCC formType, ChunkInfo* riff, LargeSizes* sizes);

// The ds64 chunk's sizes; false when it is too short to hold them. The
// table is read only as far as the chunk and the bytes hold it.
bool ReadDs64(const ByteSource& bytes, const ChunkInfo& ds64, LargeSizes* sizes);

}  // namespace vlm
