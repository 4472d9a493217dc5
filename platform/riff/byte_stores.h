// The places RIFF chunks live: a file opened by name for a write, the bytes
// of a read, and a memory buffer.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "vlm/riff.h"

namespace vlm {
// Nothing when the file cannot be opened with the access asked for.
std::unique_ptr<ByteStore> OpenFileStore(const std::string& path, bool writable);
// Reads a regular file's descriptor, which stays its owner's.
std::unique_ptr<ByteStore> BorrowFileStore(int fd);
// Nothing when the source is not a regular file.
std::unique_ptr<ByteStore> MakeSourceStore(const ByteSource& source);
std::unique_ptr<ByteStore> MakeMemoryStore(std::vector<uint8_t>* bytes);
}  // namespace vlm
