// Writing the trailing tag. An old tag is overwritten where it stands rather
// than cut off and appended again, so the file never loses bytes; a failed
// write puts back what was there.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "musepack/mpplus_decoder.h"
#include "musepack/scoped_fd.h"
#include "vlm/fileutil.h"

namespace vlm {

int CMpPlusDecoder::WriteTag(const std::string& path) {
  // Opening for update first checks that the file can be written at all.
  ScopedFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd.ok()) return -1;
  const int64_t length = RegularFileLength(fd.get());
  if (length < 0) return -1;

  MpcTagBlock old{};
  const bool hadTag = length >= kMpcTagSize &&
                      ReadAt(fd.get(), old.data(), old.size(), length - kMpcTagSize) == old.size() &&
                      std::memcmp(old.data(), "TAG", 3) == 0;
  const int64_t at = hadTag ? length - kMpcTagSize : length;

  const MpcTagBlock block = RenderMpcTag(tag);
  if (WriteAllAt(fd.get(), block.data(), block.size(), at)) return 0;

  if (hadTag)
    WriteAllAt(fd.get(), old.data(), old.size(), at);
  else if (::ftruncate(fd.get(), (off_t)length) != 0) { /* nothing more can be done */ }
  return -1;
}

}  // namespace vlm
