// Writing the trailing tag. An old tag is overwritten where it stands rather
// than cut off and appended again, so the file never loses bytes; a failed
// write puts back what was there.

#include <cstring>

#include "musepack/mpplus_decoder.h"
#include "vlm/inplace_patch.h"

namespace vlm {

int CMpPlusDecoder::WriteTag(const std::string& path) {
  // Opening for update first checks that the file can be written at all.
  InPlacePatch patch(path);
  if (!patch.ok()) return -1;
  const uint64_t length = patch.length();

  MpcTagBlock old{};
  const bool hadTag = length >= kMpcTagSize && patch.Read(length - kMpcTagSize, old.data(), old.size()) == old.size() &&
                      std::memcmp(old.data(), "TAG", 3) == 0;
  const uint64_t at = hadTag ? length - kMpcTagSize : length;

  // The old tag is overwritten where it stands; a failed write puts back
  // its bytes, or the old length when there was none.
  const MpcTagBlock block = RenderMpcTag(tag);
  patch.Write(at, std::vector<uint8_t>(block.begin(), block.end()));
  return patch.Apply() ? 0 : -1;
}

}  // namespace vlm
