/*
 * Writes changed tags into an MP4 file. The top-level boxes are walked to find the single moov,
 * which is read whole into memory, and a new ilst is merged from its items and the given state. If
 * that ilst fits the room of the old one, only those bytes are overwritten; otherwise the moov is
 * rebuilt and the whole file is written anew, box by box, to a temporary file that replaces the
 * old one once it has read back correctly.
 */
#include <cerrno>

#include "mp4/ilst_items.h"
#include "mp4/ilst_tags.h"
#include "mp4/moov_edit.h"
#include "mp4/mp4_format.h"
#include "vlm/growth_padding.h"
#include "vlm/inplace_patch.h"
#include "vlm/temp_file_beside.h"
#include "vlm/trace.h"

namespace vlm {
namespace {

// The largest movie box the writer holds in memory (tables of hours of
// audio take a few megabytes; a cover or two more).
constexpr uint64_t kMaxMoov = 256ull << 20;
// The largest fragment box whose offsets the rewrite moves.
constexpr uint64_t kMaxFragmentBox = 64ull << 20;

struct TopLevel {
  std::vector<Mp4Box> boxes;
  // SIZE_MAX until a moov is met, which is also how a second one is noticed.
  size_t moov = SIZE_MAX;  // its index
};

// Gives no result for a cut box, a damaged walk, or a moov that is missing or doubled. Rewrite
// builds the new file from this list alone, so bytes outside a listed box would be lost.
std::optional<TopLevel> WalkTopLevel(const ByteSource& bytes) {
  TopLevel top;
  BoxWalk walk(bytes, WholeFile(bytes));
  while (std::optional<Mp4Box> box = walk.Next()) {
    if (box->cut) return std::nullopt;
    if (box->is(BoxType("moov"))) {
      if (top.moov != SIZE_MAX) return std::nullopt;  // which one would players take?
      top.moov = top.boxes.size();
    }
    top.boxes.push_back(*box);
  }
  if (walk.damaged() || top.moov == SIZE_MAX) return std::nullopt;
  return top;
}

WriteOutcome WriteInPlace(WriteTarget& target, uint64_t length, uint64_t at, const std::vector<uint8_t>& before,
                          std::vector<uint8_t> bytes) {
  InPlacePatch patch(target);
  if (!patch.ok()) return WriteOutcome::FromErrno(errno, "opening the file for writing");
  std::vector<uint8_t> now(before.size());
  // The fit was worked out from an earlier read, so the length and the old bytes are compared
  // again through the patch before anything is written over them.
  if (patch.length() != length || patch.Read(at, now.data(), now.size()) != now.size() || now != before)
    return {WriteStatus::ChangedDuringWrite, 0, {}};
  patch.Write(at, std::move(bytes));
  if (!patch.Apply()) return WriteOutcome::FromErrno(errno, "writing the tags in place");
  return WriteOutcome::Done();
}

WriteOutcome Rewrite(WriteTarget& target, const AudioState& state, const TopLevel& top,
                     const std::vector<uint8_t>& moov) {
  const ByteSource& bytes = target.bytes();
  const int fd = target.fd();
  // Signed, as the moov may shrink: from 5000 to 6200 bytes gives +1200, and the boxes behind it
  // move by that much while those ahead stay put.
  const int64_t delta = (int64_t)moov.size() - (int64_t)top.boxes[top.moov].size;
  const uint64_t oldEnd = top.boxes[top.moov].end();
  TempFileBeside temp(target);
  if (!temp.ok()) return WriteOutcome::FromErrno(errno, "creating the new file");
  uint64_t written = 0;
  for (size_t i = 0; i < top.boxes.size(); ++i) {
    const Mp4Box& box = top.boxes[i];
    bool ok;
    if (i == top.moov) {
      ok = temp.Write(moov.data(), moov.size());
    } else if (i > top.moov && delta && (box.is(BoxType("moof")) || box.is(BoxType("mfra")))) {
      // Only moof and mfra boxes behind a moov that changed size come here; they are patched in
      // memory, while the other boxes are copied unchanged.
      std::optional<std::vector<uint8_t>> raw = ReadBody(bytes, box, kMaxFragmentBox);
      if (!raw) return WriteOutcome::Refuse("a fragment box is too large to move");
      std::vector<uint8_t> whole((size_t)box.headerSize);
      bytes.ReadAt(box.offset, whole.data(), whole.size());
      whole.insert(whole.end(), raw->begin(), raw->end());
      if (!ShiftFragmentOffsets(whole, oldEnd, delta)) return WriteOutcome::Refuse("a fragment's offsets cannot be moved");
      ok = temp.Write(whole.data(), whole.size());
    } else {
      ok = temp.CopyFrom(fd, (int64_t)box.offset, (int64_t)box.size);
    }
    // A failure that leaves errno at 0 is reported as EIO.
    if (!ok) return WriteOutcome::FromErrno(errno ? errno : EIO, "writing the new file");
    written += i == top.moov ? moov.size() : box.size;
  }
  // The new file is read back before it takes the old one's place.
  AudioState back;
  if (!ReadMp4Metadata(back, FileBytes(temp.fd())) || !SameIlstFields(back, state))
    return WriteOutcome::Refuse("the new tags did not read back");
  VLM_TRACE("mp4: rewrote the file with a movie box of %zu bytes (%+lld), %llu bytes in all", moov.size(),
            (long long)delta, (unsigned long long)written);
  if (!temp.Commit()) return WriteOutcome::FromErrno(errno, "replacing the file");
  return WriteOutcome::Done();
}

}  // namespace

WriteOutcome WriteMp4File(AudioState& state, const FileName&, WriteTarget& target) {
  const int64_t length = target.expected().size;
  if (length < 0) return WriteOutcome::Refuse("not a regular file");
  const ByteSource& bytes = target.bytes();
  std::optional<TopLevel> top = WalkTopLevel(bytes);
  if (!top) return WriteOutcome::Refuse("the file's boxes do not end where it ends, or it has no single moov box");
  const Mp4Box& moovBox = top->boxes[top->moov];
  // Checked before the allocation below, so a huge size in the file cannot claim the memory.
  if (moovBox.size > kMaxMoov) return WriteOutcome::Refuse("the moov box is too large");
  std::vector<uint8_t> moov((size_t)moovBox.size);
  if (bytes.ReadAt(moovBox.offset, moov.data(), moov.size()) != moov.size())
    return WriteOutcome::FromErrno(errno ? errno : EIO, "reading the moov box");

  MemoryBytes moovBytes(moov);
  std::vector<IlstItem> items;
  if (std::optional<Mp4Box> ilst = FindIlst(moovBytes)) items = ReadIlstItems(moovBytes, *ilst);
  std::optional<std::vector<uint8_t>> ilst = MergeIlst(state, moovBytes, items);
  // No merged ilst means there is nothing to write, and the file stays untouched.
  if (!ilst) return WriteOutcome::Same();

  // Leftover room must become a free box, whose header alone takes 8 bytes. With room for 1000, an
  // ilst of 1000 or of at most 992 fits; one of 995 would leave 5 bytes and goes to the rewrite.
  if (std::optional<IlstRoom> room = RoomOfIlst(moov); room && (room->size == ilst->size() || room->size >= ilst->size() + 8)) {
    std::vector<uint8_t> patch = *ilst;
    if (room->size > ilst->size()) {
      std::vector<uint8_t> free = FreeBox(room->size - ilst->size());
      patch.insert(patch.end(), free.begin(), free.end());
    }
    VLM_TRACE("mp4: the new ilst of %zu bytes fits the %llu of the old one and its padding", ilst->size(),
              (unsigned long long)room->size);
    std::vector<uint8_t> before(moov.begin() + (ptrdiff_t)room->offset,
                                moov.begin() + (ptrdiff_t)(room->offset + room->size));
    // The room's offset counts from the start of the moov, so the moov's own offset is added to
    // get the place in the file.
    return WriteInPlace(target, (uint64_t)length, moovBox.offset + room->offset, before, std::move(patch));
  }
  std::optional<std::vector<uint8_t>> newMoov =
      RebuildMoov(moov, {moovBox.offset, moovBox.size}, *ilst, GrowthPadding(ilst->size()));
  if (!newMoov) return WriteOutcome::Refuse("the moov box cannot be walked whole");
  return Rewrite(target, state, *top, *newMoov);
}

}  // namespace vlm
