// Fuzz targets run the real readers, which take file names: each input is
// written to one scratch file per process first.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace vlmfuzz {

// Writes the input to a scratch file with the given extension (one file per
// extension and process) and returns its path.
inline const std::string& ScratchFile(const uint8_t* data, size_t size, const char* extension) {
  static std::map<std::string, std::string> paths;
  std::string& path = paths[extension];
  if (path.empty()) {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/vlmfuzz-" + std::to_string(getpid()) + extension;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::write(fd, data + done, size - done);
      if (n <= 0) break;
      done += (size_t)n;
    }
    ::close(fd);
  }
  return path;
}

}  // namespace vlmfuzz
