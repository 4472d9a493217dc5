// The file a read examined, held open for the rest of that read on the same
// thread. Every part of the component that opens the same name for reading
// during it (the format probe, the format's reader, a tag reader, the WMA
// module) is given this descriptor instead of opening the file again, so a
// read costs one open and one close however many parts look at the file,
// and each of them sees the file the read examined.
#pragma once
#include <string>

namespace vlm {

class HeldReadFile {
 public:
  // Holds fd (a regular file opened for reading; closed at the end of the
  // scope) for the name; -1 holds nothing. Scopes nest: the one before is
  // held again at the end of this one.
  HeldReadFile(const std::string& path, int fd);
  ~HeldReadFile();
  HeldReadFile(const HeldReadFile&) = delete;
  HeldReadFile& operator=(const HeldReadFile&) = delete;

 private:
  std::string path_;
  int fd_;
  const std::string* outerPath_;
  int outerFd_;
};

// The descriptor held for exactly this name on this thread, or -1. It stays
// the holder's: a borrower reads it with positioned reads and never closes it.
int HeldDescriptorFor(const std::string& path);

}  // namespace vlm
