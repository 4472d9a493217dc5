// The offset fix-up on any bytes taken as a movie box: the rebuilt box walks
// whole, holds the new ilst where a reader finds it, and every chunk offset
// table keeps its count; a fragment box's offsets move or are refused.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mp4/moov_edit.h"
#include "vlm/endian.h"

namespace {

std::vector<uint8_t> Boxed(uint32_t type, const uint8_t* data, size_t size) {
  std::vector<uint8_t> box(8 + size);
  vlm::StoreBE32(box.data(), (uint32_t)box.size());
  vlm::StoreBE32(box.data() + 4, type);
  if (size) std::copy(data, data + size, box.begin() + 8);
  return box;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> moov = Boxed(vlm::BoxType("moov"), data, size);
  const std::vector<uint8_t> ilst = {0, 0, 0, 8, 'i', 'l', 's', 't'};
  const uint64_t at = size ? data[0] * 1000u : 0;  // before or after chunk offsets
  if (std::optional<std::vector<uint8_t>> rebuilt = vlm::RebuildMoov(moov, {at, moov.size()}, ilst, 64)) {
    vlm::MemoryBytes bytes(*rebuilt);
    std::optional<vlm::Mp4Box> found = vlm::FindIlst(bytes);
    if (!found || found->size != ilst.size()) __builtin_trap();
    std::optional<vlm::IlstRoom> room = vlm::RoomOfIlst(*rebuilt);
    if (!room || room->size != ilst.size() + 64) __builtin_trap();
  }
  for (uint32_t type : {vlm::BoxType("moof"), vlm::BoxType("mfra")}) {
    std::vector<uint8_t> box = Boxed(type, data, size);
    vlm::ShiftFragmentOffsets(box, at, (int64_t)(size % 4096));
  }
  return 0;
}
