// A new file in the directory of a write target, that no one can see until
// it is given a name: made with O_TMPFILE, so a process killed while writing
// it leaves nothing behind. A file system without unnamed files gets one
// name at once, derived from the target's name and inode
// (".NAME.vlmtmp-INODE"): the only leftover a kill can make, which the next
// write of that file removes. Nothing else is ever removed, and no directory
// is ever listed.
//
// Every step is relative to the target's directory descriptor.
#pragma once
#include <cstdint>
#include <string>

namespace vlm {

class WriteTarget;

struct FreshFile {
  int fd = -1;
  int dirFd = -1;        // the target's, borrowed
  std::string name;      // empty while unnamed
  int error = 0;         // errno when fd < 0
  int pendingSlot = -1;  // where a signal handler finds the name
  bool placed = false;   // renamed to its final name (even if the directory's flush then failed)

  FreshFile() = default;
  FreshFile(FreshFile&& o) noexcept;
  FreshFile& operator=(FreshFile&& o) noexcept;
  ~FreshFile();  // discards a file still held
  bool ok() const { return fd >= 0; }
};

// A fresh file beside the target, mode 0600 until its writer says otherwise,
// locked (flock) so that it can become the target's locked file.
FreshFile MakeFreshFileBeside(const WriteTarget& target);
// Gives the file the name `finalLeaf` in the target's directory, replacing
// whatever has that name (a name is replaced, never followed), and flushes
// the directory so the name survives a power cut. False (errno in f.error)
// when it could not; the file stays as it was.
bool GiveFinalName(FreshFile& f, const WriteTarget& target, const std::string& finalLeaf);
// Puts the file in the target's place: it takes the target's temporary name
// (the one a kill may leave, and the next write of the target removes), then
// replaces the target's name in one rename, and the directory is flushed.
// When the flush fails the original's bytes go back under the name (in a
// copy, which `f` then holds), so a failure reported leaves the file as it
// was. False (errno in f.error) when the file did not stay new.
bool ReplaceTarget(FreshFile& f, const WriteTarget& target);
// Closes the file and removes its name, if it has one.
void DiscardFreshFile(FreshFile& f);
// The temporary name of a target's fresh files, from the target's name and
// an inode, and the removal of the one for the target's own inode.
std::string TempLeafOf(const std::string& leaf, uint64_t ino);
void RemoveLeftoverTempOf(const WriteTarget& target);
// Whether a directory entry's name is one of the write path's own
// (".NAME.vlmtmp-INODE", ".NAME.vlmundo-INODE"), which hold no one's audio.
bool IsWorkFileName(const std::string& leaf);
// Flushes a directory (after a name in it changed); false with errno set.
bool FlushDirectory(int dirFd) noexcept;

}  // namespace vlm
