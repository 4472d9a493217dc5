// A name opened once: the directory it stands in and the file itself, each
// held by its descriptor, so that nothing after the open resolves the name
// again and no neighbour who renames or swaps entries can redirect a later
// step to another file.
//
// The directories above the file are resolved once, by the kernel, with
// their symbolic links. A link in the last component is followed only by the
// rule of protected links, applied whatever the system's setting: when the
// link belongs to the caller or to the directory's owner, or the directory
// is writable by its owner alone. The file reached is then the link's
// target, in the target's own directory.
#pragma once
#include <sys/stat.h>

#include <string>

namespace vlm {

class OpenedName {
 public:
  // access: O_RDONLY or O_RDWR. Only regular files open (EINVAL otherwise);
  // a named pipe or a device is never opened for its contents.
  static OpenedName Open(const std::string& name, int access);

  OpenedName() = default;
  OpenedName(OpenedName&& o) noexcept;
  OpenedName& operator=(OpenedName&& o) noexcept;
  ~OpenedName();

  bool ok() const { return fd_ >= 0; }
  int error() const { return error_; }
  int fd() const { return fd_; }
  int dirFd() const { return dirFd_; }
  // The file's own name in its directory (after a followed link, the target's).
  const std::string& leaf() const { return leaf_; }
  // The file as opened.
  const struct stat& status() const { return status_; }
  // Whether the opened file has no write permission for its owner and the
  // owner's mark was lifted for this open only (O_RDWR by the owner).
  bool openedPastReadOnlyMark() const { return pastReadOnlyMark_; }

  // Whether the directory's entry still names the opened file.
  bool StillNamed() const;
  // Takes the file's descriptor over (the caller closes it); the directory stays.
  int ReleaseFd();
  // Puts another descriptor of a file of this directory in the old one's place.
  void ReplaceFd(int fd);

 private:
  void Close() noexcept;

  int dirFd_ = -1;
  int fd_ = -1;
  int error_ = 0;
  std::string leaf_;
  struct stat status_ = {};
  bool pastReadOnlyMark_ = false;
};

// Takes the owner's read-only mark off a file (adds the owner's write bit
// and nothing else) through its descriptor; false on failure.
bool TakeOffReadOnlyMark(int fd);

}  // namespace vlm
