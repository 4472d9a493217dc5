// The two places RIFF chunks live: a file descriptor and a memory buffer.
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
std::unique_ptr<ByteStore> MakeMemoryStore(std::vector<uint8_t>* bytes);
}  // namespace vlm
