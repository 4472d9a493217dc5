/*
 * Counts opens whose name is exactly the watched path; the state is process-wide, so only one
 * watch can be active at a time.
 */
#include "support/opens_of_file.h"

#include <atomic>
#include <cstring>

namespace vlmtest {
namespace {

std::atomic<const char*> gWatched{nullptr};
std::atomic<int> gOpens{0};

}  // namespace

OpensOfFile::OpensOfFile(const std::string& path) {
  gOpens = 0;
  // Holds a pointer into the caller's string, which must outlive the watch unchanged.
  gWatched = path.c_str();
}

OpensOfFile::~OpensOfFile() { gWatched = nullptr; }

int OpensOfFile::count() const { return gOpens.load(); }

void NoteOpen(const char* path) {
  const char* watched = gWatched.load();
  if (watched && path && std::strcmp(path, watched) == 0) ++gOpens;
}

}  // namespace vlmtest
