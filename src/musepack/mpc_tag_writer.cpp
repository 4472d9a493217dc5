// Writing the trailing tag. An old tag is overwritten where it stands rather
// than cut off and appended again, so the file never loses bytes; a failed
// write puts back what was there.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "musepack/mpplus_decoder.h"
#include "vlm/opened_file.h"
#include "vlm/fileutil.h"

namespace vlm {

int CMpPlusDecoder::WriteTag(const std::string& path) {
  // Opening for update first checks that the file can be written at all.
  OpenedFile file(path, O_RDWR);
  if (!file.ok()) return -1;
  const int fd = file.fd();
  const int64_t length = file.Length();
  if (length < 0) return -1;

  MpcTagBlock old{};
  const bool hadTag = length >= kMpcTagSize &&
                      ReadAt(fd, old.data(), old.size(), length - kMpcTagSize) == old.size() &&
                      std::memcmp(old.data(), "TAG", 3) == 0;
  const int64_t at = hadTag ? length - kMpcTagSize : length;

  const MpcTagBlock block = RenderMpcTag(tag);
  if (WriteAllAt(fd, block.data(), block.size(), at)) return 0;

  if (hadTag)
    WriteAllAt(fd, old.data(), old.size(), at);
  else if (::ftruncate(fd, (off_t)length) != 0) { /* nothing more can be done */ }
  return -1;
}

}  // namespace vlm
