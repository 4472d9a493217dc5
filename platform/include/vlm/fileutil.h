// File helpers: length, positioned reads and writes, and
// (through its own header) the safe replace that every writer moving audio
// data goes through.
#pragma once
#include <string>
#include "vlm/temp_file_beside.h"
#include "vlm/types.h"

namespace vlm {

// Length of the file, or -1 when it cannot be opened or measured (anything
// but a regular file: directories, named pipes, devices).
int64_t FileLength(const std::string& path);
// True for an existing regular file (a symbolic link is followed).
bool IsRegularFile(const std::string& path);

// Writes all of the buffer at an offset; false on any short write.
bool WriteAllAt(int fd, const void* data, size_t size, int64_t offset);
// Reads up to size bytes at an offset, retrying short reads; returns the count.
size_t ReadAt(int fd, void* data, size_t size, int64_t offset);
// The first offset from `offset` on that may hold bytes other than zero in a
// file of that length (behind a hole of a sparse file): the length when only
// a hole follows, `offset` itself when it cannot be told.
uint64_t NextDataAt(int fd, uint64_t offset, uint64_t length);

}  // namespace vlm
