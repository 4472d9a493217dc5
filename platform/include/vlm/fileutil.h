// File helpers: length, the read-only mark, and the safe replace that every
// writer moving audio data goes through.
#pragma once
#include <string>
#include "vlm/types.h"

namespace vlm {

// Length of the file, or -1 when it cannot be opened or measured (anything
// but a regular file: directories, named pipes, devices).
int64_t FileLength(const std::string& path);
// True for an existing regular file (a symbolic link is followed).
bool IsRegularFile(const std::string& path);
// Read-only means the owner lacks write permission.
bool IsReadOnly(const std::string& path);
// Adds the owner's write bit and nothing else; false on failure.
bool MakeWritable(const std::string& path);

// A new file written beside the original under a unique name, that replaces
// the original in one atomic rename on Commit. Destroying it uncommitted
// removes the temporary file; the original is never touched until Commit.
class TempFileBeside {
 public:
  explicit TempFileBeside(const std::string& original);
  ~TempFileBeside();
  TempFileBeside(const TempFileBeside&) = delete;
  TempFileBeside& operator=(const TempFileBeside&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return temp_; }
  // Writes all bytes or fails.
  bool Write(const void* data, size_t size);
  // Copies [offset, offset+size) of another descriptor, all or nothing.
  bool CopyFrom(int srcFd, int64_t offset, int64_t size);
  // Flushes, gives the original's permissions, renames over the original.
  // Fails (and removes the temporary file) if the original was replaced
  // meanwhile.
  bool Commit();
  void Abort();

 private:
  void StartWriteback();
  static constexpr size_t kCopyStep = 8u << 20;

  std::string original_;
  std::string temp_;
  int fd_ = -1;
  int64_t written_ = 0;
  int64_t writebackFrom_ = 0;
  unsigned long long originalIno_ = 0;
  unsigned long long originalDev_ = 0;
};

// Writes all of the buffer at an offset; false on any short write.
bool WriteAllAt(int fd, const void* data, size_t size, int64_t offset);
// Reads up to size bytes at an offset, retrying short reads; returns the count.
size_t ReadAt(int fd, void* data, size_t size, int64_t offset);

}  // namespace vlm
