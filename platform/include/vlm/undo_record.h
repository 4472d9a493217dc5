// The record that makes a change in place crash-safe. Before a writer
// changes bytes of a file where they stand, it flushes a record beside the
// file (".NAME.vlmundo-INODE", in the file's directory): the bytes to put
// back, the length to put back, and a checksum of the state the
// change leaves (its extents and the new length), so that recovery can tell
// a finished write, which stays, from one cut off, which is undone.
//
// The copy back into a hard-linked file's own inode uses a record that holds
// the whole new content (recovery completes the new file).
//
// A record is trusted only when it opens without following a link, relative
// to the file's directory, is a regular file owned by the file's owner, by
// root, or by someone the file's mode lets write it, and names the file by
// inode and birth time; its checksums must hold. Any other is ignored.
//
// A write never changes the file's mode before it is complete (the owner's
// read-only mark comes off after it), so a record has no mode to put back.
//
// Layout: the payload (the ranges' bytes one after another), the table of
// ranges and the table of extents (offset and length, 8 bytes each,
// little-endian), then the trailer: "VLMUNDO2", the file's inode and birth
// time, the kind, the length to set, the new length, the checksum of the new
// state, the two counts, the checksum of all that precedes the
// trailer and the checksum of the trailer.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vlm/byte_source.h"
#include "vlm/fresh_file.h"

namespace vlm {

class WriteTarget;
class OpenedName;

struct RecordRange {
  uint64_t offset;
  uint64_t length;
};

enum class RecordKind : uint64_t {
  Undo = 0,     // the payload is the old bytes: recovery restores the old file unless the new one is complete
  Forward = 1,  // the payload is the new content: recovery completes it
};

struct RecordPlan {
  RecordKind kind = RecordKind::Undo;
  uint64_t lengthToSet = 0;        // the length recovery gives the file
  std::vector<RecordRange> ranges;  // where the payload goes, in payload order
  std::vector<RecordRange> extents;  // what the change writes: the new state's checksum covers it
  uint64_t newLength = 0;
  uint64_t newStateSum = 0;
};

std::string RecordLeafFor(const std::string& leaf, uint64_t ino);

// The checksum of a state: the bytes of each extent as `read` gives them,
// cut at `length`, and the length. read(offset, out, size) gives the count.
uint64_t StateChecksum(const std::function<size_t(uint64_t, uint8_t*, size_t)>& read,
                       const std::vector<RecordRange>& extents, uint64_t length);

// Completes a record in `f`, whose first bytes are the payload, flushes it,
// gives it its name and flushes the directory. False with errno in *error.
bool PublishRecord(FreshFile& f, const WriteTarget& target, const RecordPlan& plan, int* error);
// Removes the target's record once its change is complete and flushed, and
// flushes the directory: false with errno set when either failed (the
// record may then come back after a power cut, and recovery sees the new
// state it describes as complete).
bool RemoveRecord(const WriteTarget& target) noexcept;

// Applies the record of the locked file, if one is there and sound.
void RecoverInterruptedWrite(WriteTarget& target);

// For a read: the file's bytes as a sound record says they were before a
// write that was cut off (null when there is no record, it is not sound, or
// the file already holds the write's new state). A read never applies a
// record; the next writer does, under its lock.
std::unique_ptr<ByteSource> OverlayOfRecord(const OpenedName& file);

}  // namespace vlm
