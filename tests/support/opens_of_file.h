// Counts the opens by name of one file while alive: the test executable's
// `open` (see failing_writes.cpp) reports each one here, for the component,
// the platform library and the modules alike. Opens through openat2, which
// the C library does not wrap, are not seen.
#pragma once
#include <string>

namespace vlmtest {

class OpensOfFile {
 public:
  explicit OpensOfFile(const std::string& path);
  ~OpensOfFile();
  OpensOfFile(const OpensOfFile&) = delete;
  OpensOfFile& operator=(const OpensOfFile&) = delete;
  int count() const;
};

// Called by the executable's `open` for each name it opens.
void NoteOpen(const char* path);

}  // namespace vlmtest
