// The ilst codec on any bytes taken as the body of an ilst box: its items are
// read, the fields merged in, and the new box read back must hold the fields
// the merge was given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mp4/ilst_items.h"
#include "mp4/ilst_tags.h"
#include "vlm/endian.h"

namespace {

std::vector<uint8_t> IlstBox(const uint8_t* data, size_t size) {
  std::vector<uint8_t> box(8 + size);
  vlm::StoreBE32(box.data(), (uint32_t)box.size());
  vlm::StoreBE32(box.data() + 4, vlm::BoxType("ilst"));
  if (size) std::copy(data, data + size, box.begin() + 8);
  return box;
}

std::vector<vlm::IlstItem> Items(const vlm::ByteSource& bytes) {
  vlm::BoxWalk top(bytes, vlm::WholeFile(bytes));
  std::optional<vlm::Mp4Box> ilst = top.Next();
  return ilst ? vlm::ReadIlstItems(bytes, *ilst) : std::vector<vlm::IlstItem>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> box = IlstBox(data, size);
  vlm::MemoryBytes bytes(box);
  std::vector<vlm::IlstItem> items = Items(bytes);
  vlm::AudioState state;
  vlm::ReadIlstTags(state, items);
  // The first byte chooses the fields the merge changes.
  const uint8_t choice = size ? data[0] : 0;
  if (choice & 1) state.infoTitle.AssignWide(u"Fuzz title \u00e4");
  if (choice & 2) state.infoTitle.AssignEmpty();
  if (choice & 4) state.infoYear = choice & 8 ? 0 : 1999;
  if (choice & 16) state.infoTrack = choice & 32 ? 0 : 7;
  if (choice & 64) state.infoGenreS.AssignWide(u"Jazz");
  std::optional<std::vector<uint8_t>> merged = vlm::MergeIlst(state, bytes, items);
  if (!merged) return 0;
  vlm::MemoryBytes back(*merged);
  vlm::AudioState read;
  vlm::ReadIlstTags(read, Items(back));
  if (vlm::UpToZero(read.infoTitle.view()) != vlm::UpToZero(state.infoTitle.view())) __builtin_trap();
  if ((choice & 4) && (read.infoYear > 0 ? read.infoYear : 0) != state.infoYear) __builtin_trap();
  if ((choice & 16) && (read.infoTrack > 0 ? read.infoTrack : 0) != state.infoTrack) __builtin_trap();
  if ((choice & 64) && read.infoGenreS.view() != u"Jazz") __builtin_trap();
  return 0;
}
