// A new file in the directory of another, that no one can see until it is
// given a name: made with O_TMPFILE where the file system allows it, so a
// process killed while writing it leaves nothing behind. Elsewhere it gets a
// hidden name of our own pattern (".NAME.vlmtmp-XXXXXX") at once, and the
// next write into that directory removes those its writer left.
//
// The file is locked (flock) while its writer lives, which is how a later
// writer tells a stale file from one still being written.
#pragma once
#include <string>

namespace vlm {

struct FreshFile {
  int fd = -1;
  std::string name;      // empty while unnamed
  int error = 0;         // errno when fd < 0
  int pendingSlot = -1;  // where a signal handler finds the name

  FreshFile() = default;
  FreshFile(FreshFile&& o) noexcept;
  FreshFile& operator=(FreshFile&& o) noexcept;
  ~FreshFile();  // discards a file still held
  bool ok() const { return fd >= 0; }
};

// A fresh file beside `target`, mode 0600 until its writer says otherwise.
FreshFile MakeFreshFileBeside(const std::string& target);
// Gives the file the name `finalName`. An unnamed file is linked under a
// temporary name first, as rename is the only step that replaces atomically.
// False (errno in f.error) when it could not; the file stays as it was.
bool GiveFinalName(FreshFile& f, const std::string& target, const std::string& finalName);
// Closes the file and removes its name, if it has one.
void DiscardFreshFile(FreshFile& f);

// Removes the hidden temporary files of our pattern beside `target` that
// are ours and whose writer is gone (unlocked): those of `target` itself at
// once when the caller holds its write lock (no writer of it can be at
// work), any others once they are a minute old.
void RemoveStaleTempFiles(const std::string& target, bool targetLocked);

}  // namespace vlm
