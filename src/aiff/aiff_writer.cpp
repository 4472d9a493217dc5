// The AIFF and AIFC writer. A write whose chunks keep their sizes patches
// their data in place (the patch's undo record covers a killed write);
// any other is a new file written beside the old one, chunk by chunk in the
// old order with the changed ones new and the added ones last in the FORM
// chunk, which takes the old one's place when it is complete. The sound is
// copied, never decoded.
#include <algorithm>
#include <cerrno>

#include "aiff/aiff_chunk_ids.h"
#include "aiff/aiff_format.h"
#include "aiff/aiff_layout.h"
#include "aiff/aiff_write_plan.h"
#include "vlm/chunk_walk.h"
#include "vlm/endian.h"
#include "vlm/inplace_patch.h"
#include "vlm/temp_file_beside.h"
#include "vlm/write_target.h"

namespace vlm {
namespace {

using namespace aiff;

WriteOutcome IoFailure(const char* what) { return WriteOutcome::FromErrno(errno ? errno : EIO, what); }

std::vector<uint8_t> Header(FOURCC id, uint32_t size) {
  std::vector<uint8_t> h(8);
  StoreLE32(h.data(), id);
  StoreBE32(h.data() + 4, size);
  return h;
}

// The chunks of the FORM chunk, when they fill it exactly (the last one's
// pad byte may be missing at the end of the file); the writer rewrites no
// other layout.
std::optional<std::vector<ChunkInfo>> TiledChunks(const ByteSource& bytes, const ChunkInfo& form) {
  if (form.dataEnd() > KnownLength(bytes)) return std::nullopt;
  ChunkWalk walk(bytes, form, {kAiffSyntax, PastParent::EndsWalk, EmptyChunks::Given});
  std::vector<ChunkInfo> chunks;
  ChunkInfo c;
  uint64_t end = form.dataOffset + 4;
  while (walk.Next(&c)) {
    if (c.headerOffset() != end) return std::nullopt;
    chunks.push_back(c);
    end = std::min(c.end(), form.dataEnd());
  }
  if (walk.endedPastParent() || end != form.dataEnd()) return std::nullopt;
  return chunks;
}

class AiffRewrite {
 public:
  AiffRewrite(WriteTarget& target, uint64_t length) : out_(target), source_(target.fd()), length_(length) {}

  WriteOutcome Write(const ChunkInfo& form, const std::vector<ChunkInfo>& chunks, const AiffWritePlan& plan);

 private:
  bool Put(const std::vector<uint8_t>& bytes) { return out_.Write(bytes.data(), bytes.size()); }
  bool PutChunk(FOURCC id, const std::vector<uint8_t>& data);
  bool Copy(uint64_t from, uint64_t to) { return out_.CopyFrom(source_, (int64_t)from, (int64_t)(to - from)); }
  WriteOutcome Failed(const char* what) {
    WriteOutcome o = IoFailure(what);
    out_.Abort();
    return o;
  }

  TempFileBeside out_;
  int source_;
  uint64_t length_;
};

bool AiffRewrite::PutChunk(FOURCC id, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes = Header(id, (uint32_t)data.size());
  bytes.insert(bytes.end(), data.begin(), data.end());
  if (data.size() & 1) bytes.push_back(0);
  return Put(bytes);
}

WriteOutcome AiffRewrite::Write(const ChunkInfo& form, const std::vector<ChunkInfo>& chunks,
                                const AiffWritePlan& plan) {
  auto changeOf = [&](const ChunkInfo& c) {
    return std::find_if(plan.changed.begin(), plan.changed.end(),
                        [&](const ChunkChange& k) { return k.chunk.dataOffset == c.dataOffset; });
  };
  uint64_t size = 4;
  for (const ChunkInfo& c : chunks) {
    auto k = changeOf(c);
    const uint64_t data = k == plan.changed.end() ? c.size : k->data ? k->data->size() : 0;
    if (k == plan.changed.end() || k->data) size += 8 + data + (data & 1);
  }
  for (const NewChunk& n : plan.added) size += 8 + n.data.size() + (n.data.size() & 1);
  if (size > UINT32_MAX) return WriteOutcome::Refuse("the tags would make the FORM chunk larger than 4 GiB");
  if (!out_.ok()) return IoFailure("making the replacement file");

  std::vector<uint8_t> head = Header(kForm, (uint32_t)size);
  head.resize(12);
  StoreLE32(head.data() + 8, form.type);
  if (!Put(head)) return Failed("writing the FORM chunk");
  for (const ChunkInfo& c : chunks) {
    auto k = changeOf(c);
    if (k == plan.changed.end()) {
      // A last pad byte missing at the end of the file is written.
      const uint64_t end = std::min(c.end(), form.dataEnd());
      if (!Copy(c.headerOffset(), end) || (end < c.end() && !Put({0}))) return Failed("copying the chunks");
    } else if (k->data && !PutChunk(c.id, *k->data)) {
      return Failed("writing the tags");
    }
  }
  for (const NewChunk& n : plan.added)
    if (!PutChunk(n.id, n.data)) return Failed("writing the tags");
  if (form.dataEnd() < length_ && !Copy(form.dataEnd(), length_)) return Failed("copying the bytes behind the FORM chunk");
  if (!out_.Commit()) return IoFailure("replacing the file");
  return WriteOutcome::Done();
}

WriteOutcome PatchInPlace(WriteTarget& target, const AiffWritePlan& plan) {
  InPlacePatch patch(target);
  if (!patch.ok()) return IoFailure("opening the file");
  for (const ChunkChange& c : plan.changed) patch.Write(c.chunk.dataOffset, *c.data);
  if (!patch.Apply()) return IoFailure("writing the tags");
  return WriteOutcome::Done();
}

}  // namespace

WriteOutcome WriteAiffFile(AudioState& state, const FileName&, WriteTarget& target) {
  const ByteSource& bytes = target.bytes();
  const int64_t length = bytes.Length();
  if (length < 0) return IoFailure("opening the file");
  std::optional<AiffLayout> layout = SurveyAiff(bytes);
  AudioState asRead;
  if (!layout || !ReadAiff(asRead, bytes)) return WriteOutcome::Refuse("not an AIFF file with a COMM chunk");
  std::optional<std::vector<ChunkInfo>> chunks = TiledChunks(bytes, layout->form);
  if (!chunks) return WriteOutcome::Refuse("the FORM chunk's size does not match its chunks");

  AiffWritePlan plan = PlanAiffWrite(bytes, *layout, asRead, state);
  if (!plan.refused.empty()) return WriteOutcome::Refuse(plan.refused);
  if (plan.empty()) return WriteOutcome::Same();
  if (plan.inPlace()) return PatchInPlace(target, plan);
  return AiffRewrite(target, (uint64_t)length).Write(layout->form, *chunks, plan);
}

}  // namespace vlm
