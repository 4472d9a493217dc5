// The RIFF WAVE writer. Everything up to the end of the data chunk stays
// where it is (the audio is never read or moved); the owned chunks are
// written anew behind it, followed by the other chunks that stood there.
//
// A killed write must leave the old tags or the new ones. The new chunks are
// therefore prepared where a reader does not see them: in the data of a JUNK
// chunk that an earlier write freed, or behind the end of the RIFF chunk
// inside a JUNK chunk that the RIFF size takes in only once it is complete.
// One 8-byte chunk header at the start of the tag area then turns the old
// chunks into JUNK and makes the new ones visible. Slots freed that way are
// used again, so repeated writes do not grow the file without bound. A file
// whose old tags lie elsewhere, or whose trailing bytes would have to move,
// is laid out anew once through a replacement file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "vlm/endian.h"
#include "vlm/fileutil.h"
#include "vlm/growth_padding.h"
#include "vlm/inplace_patch.h"
#include "vlm/riff.h"
#include "wave/chunk_render.h"
#include "wave/wave_chunk_ids.h"
#include "wave/wave_chunk_writers.h"
#include "wave/wave_format.h"
#include "wave/wave_id3_chunk.h"
#include "wave/wave_layout.h"

namespace vlm {
namespace {

using namespace wave;

// Tags carrying more than this over from the file (large unknown chunks, a
// text cut on reading) are copied by the replacement file, which streams
// them, instead of being held in memory for an in-place write.
constexpr uint64_t kMaxInPlaceCarry = 16u << 20;

std::vector<uint8_t> Junk(uint64_t dataSize) { return ChunkHeader(kJunk, (uint32_t)dataSize); }

std::vector<uint8_t> LE32Bytes(uint32_t v) {
  std::vector<uint8_t> b(4);
  StoreLE32(b.data(), v);
  return b;
}

// Whether the 8-byte header written last (the flip from the old tags to the
// new) would straddle a 512-byte sector, which a power cut may leave half
// written: such a file is laid out anew instead.
bool FlipStraddlesASector(uint64_t at) { return at % 512 > 512 - 8; }

bool Materialize(const InPlacePatch& patch, const ChunkRender& content, std::vector<uint8_t>* out) {
  out->clear();
  out->reserve((size_t)content.size());
  for (const Piece& p : content.pieces()) {
    if (!p.bytes.empty()) {
      out->insert(out->end(), p.bytes.begin(), p.bytes.end());
      continue;
    }
    size_t at = out->size();
    out->resize(at + (size_t)p.length);
    if (patch.Read(p.from, out->data() + at, (size_t)p.length) != p.length) return false;
  }
  return true;
}

class WaveWrite {
 public:
  WaveWrite(WriteTarget& target, const WaveLayout& layout, const ChunkRender& content)
      : target_(target), layout_(layout), content_(content) {}

  // The file laid out anew is the only way: its old tags lie elsewhere too,
  // its sizes are wrong, or the tags carry much over.
  bool NeedsRewrite() const;
  // Nothing when the new chunks find no place that an 8-byte header makes
  // visible.
  std::optional<WriteOutcome> InPlace(InPlacePatch& patch);
  WriteOutcome Rewrite();

 private:
  bool PlaceInFront(InPlacePatch& patch, const std::vector<uint8_t>& c) const;
  bool PlaceBehind(InPlacePatch& patch, const std::vector<uint8_t>& c) const;
  bool PlaceBeyond(InPlacePatch& patch, const std::vector<uint8_t>& c) const;
  bool FitsRiff(uint64_t end) const { return end - layout_.riffDataOffset <= UINT32_MAX; }
  bool HasTrailingBytes() const { return layout_.trailingStart < layout_.fileLength; }

  WriteTarget& target_;
  const WaveLayout& layout_;
  const ChunkRender& content_;
};

bool WaveWrite::NeedsRewrite() const {
  return !layout_.ownedBeforeData.empty() || layout_.riffSizeWrong || content_.rangeBytes() > kMaxInPlaceCarry;
}

// Into the JUNK chunk at the start of the area: the new chunks from its
// start, a JUNK chunk behind them over the rest of the area, and last the
// first new header over the JUNK header.
bool WaveWrite::PlaceInFront(InPlacePatch& patch, const std::vector<uint8_t>& c) const {
  const uint64_t p = layout_.areaStart, r = layout_.areaEnd, n = c.size();
  if (layout_.frontJunkEnd == 0 || FlipStraddlesASector(p)) return false;
  if (p + n != r && p + n + 8 > layout_.frontJunkEnd) return false;
  patch.Write(p + 8, std::vector<uint8_t>(c.begin() + 8, c.end()));
  if (p + n < r) patch.Write(p + n, Junk(r - (p + n) - 8));
  patch.Flush();
  patch.Write(p, std::vector<uint8_t>(c.begin(), c.begin() + 8));
  return true;
}

// Into the JUNK chunk behind the visible chunks; the header at the start of
// the area becomes a JUNK chunk reaching to the new chunks.
bool WaveWrite::PlaceBehind(InPlacePatch& patch, const std::vector<uint8_t>& c) const {
  const uint64_t p = layout_.areaStart, r = layout_.areaEnd, n = c.size();
  if (layout_.backJunkAt == 0 || FlipStraddlesASector(p)) return false;
  const uint64_t x = layout_.backJunkAt + 8;
  if (x + n != r && x + n + 8 > layout_.backJunkEnd) return false;
  patch.Write(x, c);
  if (x + n < r) patch.Write(x + n, Junk(r - (x + n) - 8));
  patch.Flush();
  patch.Write(p, Junk(x - p - 8));
  return true;
}

// Behind the end of the RIFF chunk. The RIFF size takes the new chunks in
// once they are complete (inside a JUNK chunk while older ones are visible).
bool WaveWrite::PlaceBeyond(InPlacePatch& patch, const std::vector<uint8_t>& c) const {
  const uint64_t p = layout_.areaStart, r = layout_.areaEnd, n = c.size();
  if (HasTrailingBytes() || FlipStraddlesASector(p) || n < 8) return false;
  const uint64_t riffSizeAt = layout_.riffDataOffset - 4;
  if (layout_.abandonedFrom) {
    patch.SetLength(layout_.abandonedFrom);
    patch.Flush();
  }
  if (p == r) {
    // No old chunks: the new ones are prepared as one JUNK chunk, which a
    // reader that looks past the RIFF end skips too, the RIFF size takes it
    // in, and its header becomes the first new chunk's last.
    if (!FitsRiff(p + n)) return false;
    if (layout_.padMissing) patch.Write(layout_.dataEnd, {0});
    std::vector<uint8_t> hidden = Junk(n - 8);
    hidden.insert(hidden.end(), c.begin() + 8, c.end());
    patch.Write(p, std::move(hidden));
    patch.Flush();
    patch.Write(riffSizeAt, LE32Bytes((uint32_t)(p + n - layout_.riffDataOffset)));
    patch.Flush();
    patch.Write(p, std::vector<uint8_t>(c.begin(), c.begin() + 8));
    return true;
  }
  if (!FitsRiff(r + 8 + n)) return false;
  std::vector<uint8_t> wrapped = Junk(n);
  wrapped.insert(wrapped.end(), c.begin(), c.end());
  patch.Write(r, std::move(wrapped));
  patch.Flush();
  patch.Write(riffSizeAt, LE32Bytes((uint32_t)(r + 8 + n - layout_.riffDataOffset)));
  patch.Flush();
  patch.Write(p, Junk(r - p));
  return true;
}

std::optional<WriteOutcome> WaveWrite::InPlace(InPlacePatch& patch) {
  std::vector<uint8_t> c;
  if (!Materialize(patch, content_, &c)) return WriteOutcome::FromErrno(errno ? errno : EIO, "reading the tags");
  // The same chunks where a reader finds them: nothing to write.
  if (layout_.visibleEnd - layout_.visibleStart == c.size()) {
    std::vector<uint8_t> now(c.size());
    if (patch.Read(layout_.visibleStart, now.data(), now.size()) == now.size() && now == c)
      return WriteOutcome::Same();
  }
  if (!PlaceInFront(patch, c) && !PlaceBehind(patch, c) && !PlaceBeyond(patch, c)) return std::nullopt;
  if (!patch.Apply()) return WriteOutcome::FromErrno(errno ? errno : EIO, "writing the tags");
  return WriteOutcome::Done();
}

// Writes `size` zero bytes.
bool WriteZeros(TempFileBeside& out, uint64_t size) {
  static const std::vector<uint8_t> zeros(64 * 1024, 0);
  while (size > 0) {
    size_t n = (size_t)std::min<uint64_t>(size, zeros.size());
    if (!out.Write(zeros.data(), n)) return false;
    size -= n;
  }
  return true;
}

WriteOutcome WaveWrite::Rewrite() {
  const int sourceFd = target_.fd();
  const uint64_t n = content_.size();
  const uint64_t contentAt = layout_.areaStart;
  // The JUNK chunk behind them takes the next chunks whole before the old
  // ones are given up, and room for them to grow.
  uint64_t padding = n + GrowthPadding(n);
  padding &= ~(uint64_t)1;
  if (!FitsRiff(contentAt + n + 8 + padding)) padding = 0;
  const uint64_t newEnd = contentAt + n + (padding ? 8 + padding : 0);
  if (!FitsRiff(newEnd)) return WriteOutcome::Refuse("the tags would make the RIFF chunk larger than 4 GiB");

  TempFileBeside out(target_);
  if (!out.ok()) return WriteOutcome::FromErrno(errno ? errno : EIO, "making the replacement file");
  auto failed = [&](const char* what) {
    int err = errno ? errno : EIO;
    out.Abort();
    return WriteOutcome::FromErrno(err, what);
  };
  // Up to the data chunk's end, with the RIFF size new and the owned chunks
  // before the data turned into JUNK.
  std::vector<std::pair<uint64_t, std::vector<uint8_t>>> patches;
  patches.push_back({layout_.riffDataOffset - 4, LE32Bytes((uint32_t)(newEnd - layout_.riffDataOffset))});
  for (uint64_t at : layout_.ownedBeforeData) patches.push_back({at, LE32Bytes(kJunk)});
  std::sort(patches.begin(), patches.end());
  uint64_t at = 0;
  const uint64_t copied = std::min(layout_.areaStart, layout_.fileLength);
  for (const auto& [offset, bytes] : patches) {
    if (!out.CopyFrom(sourceFd, (int64_t)at, (int64_t)(offset - at)) || !out.Write(bytes.data(), bytes.size()))
      return failed("copying the audio");
    at = offset + bytes.size();
  }
  if (!out.CopyFrom(sourceFd, (int64_t)at, (int64_t)(copied - at))) return failed("copying the audio");
  if (layout_.padMissing && !out.Write("", 1)) return failed("writing the tags");
  for (const Piece& p : content_.pieces()) {
    bool ok = p.bytes.empty() ? out.CopyFrom(sourceFd, (int64_t)p.from, (int64_t)p.length)
                              : out.Write(p.bytes.data(), p.bytes.size());
    if (!ok) return failed("writing the tags");
  }
  // Room for the next write to happen in place.
  if (padding) {
    std::vector<uint8_t> h = Junk(padding);
    if (!out.Write(h.data(), h.size()) || !WriteZeros(out, padding)) return failed("writing the tags");
  }
  if (HasTrailingBytes() &&
      !out.CopyFrom(sourceFd, (int64_t)layout_.trailingStart, (int64_t)(layout_.fileLength - layout_.trailingStart)))
    return failed("copying the bytes behind the RIFF chunk");
  if (!out.Commit()) return WriteOutcome::FromErrno(errno ? errno : EIO, "replacing the file");
  return WriteOutcome::Done();
}

}  // namespace

WriteOutcome WriteWaveFile(AudioState& state, const FileName&, WriteTarget& target) {
  InPlacePatch patch(target);
  if (!patch.ok()) return WriteOutcome::FromErrno(errno ? errno : EIO, "opening the file");
  RiffFile file;
  if (!file.OpenDescriptor(target.fd())) return WriteOutcome::FromErrno(errno ? errno : EIO, "opening the file");
  WaveLayout layout;
  std::string why = ScanWaveLayout(file, &layout);
  if (!why.empty()) return WriteOutcome::Refuse(why);

  // A file with an ID3v2 tag in a chunk gets a changed field there too.
  std::optional<std::vector<uint8_t>> newId3;
  if (layout.id3Chunk.dataOffset != 0) {
    if (std::optional<Id3ChunkTag> id3 = ReadId3Chunk(file, layout.id3Chunk)) {
      Id3ChunkWrite plan = PlanId3ChunkWrite(*id3, layout.tags, state);
      if (!plan.ok) return WriteOutcome::Refuse("the ID3v2 tag of the id3 chunk cannot be written");
      newId3 = std::move(plan.tag);
    }
  }
  auto renderId3 = [&](ChunkRender& out) {
    out.Begin(layout.id3Chunk.id);
    out.Append(newId3->data(), newId3->size());
    return out.End();
  };
  // One before the data becomes JUNK, and the new one goes behind the data.
  if (newId3 && layout.id3BeforeData) layout.ownedBeforeData.push_back(layout.id3Chunk.headerOffset());

  ChunkRender content;
  if (!WriteInfoList(content, state, layout) || !WriteCueChunks(content, state.cues, layout))
    return WriteOutcome::Refuse("the tags do not fit a RIFF chunk");
  bool fits = true;
  for (const ChunkInfo& c : layout.carriedChunks) {
    if (newId3 && c.dataOffset == layout.id3Chunk.dataOffset) fits = fits && renderId3(content);
    else content.AppendChunk(c);
  }
  if (newId3 && layout.id3BeforeData) fits = fits && renderId3(content);
  if (!fits) return WriteOutcome::Refuse("the tags do not fit a RIFF chunk");
  // The writer leaves the cursor on the last cue.
  state.cues.SetCurrent(state.cues.count());

  WaveWrite write(target, layout, content);
  if (!write.NeedsRewrite())
    if (std::optional<WriteOutcome> o = write.InPlace(patch)) return *o;
  return write.Rewrite();
}

}  // namespace vlm
