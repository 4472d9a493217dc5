// Readers take the bytes straight from the input (vlm::MemoryBytes); a
// writer, which works on a file, gets the input written to one scratch file
// per extension and process first.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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

// What a scratch file holds after a write, for the readers to read back.
inline std::vector<uint8_t> Contents(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

// Traps unless the file holds exactly these bytes: a write that failed must
// have left it as it was.
inline void RequireUnchanged(const std::string& path, const uint8_t* data, size_t size) {
  std::vector<uint8_t> after = Contents(path);
  if (after.size() != size || (size && std::memcmp(after.data(), data, size) != 0)) __builtin_trap();
}

}  // namespace vlmfuzz
