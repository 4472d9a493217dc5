// The record that makes a change in place crash-safe. Before a writer
// changes bytes of a file where they stand, it flushes a record beside the
// file (".NAME.vlmundo-INODE"): for each range, its offset, its length and
// the bytes to put there, the length the file must then have, and a
// checksum. The next writer or reader of the file that finds a record whose
// writer is gone (the file's lock is free) applies it before anything else.
//
// An undo record holds the old bytes (recovery restores the old file); the
// copy back into a hard-linked file's own inode uses a record that holds
// the whole new content (recovery completes the new file).
//
// Layout: the ranges' bytes one after another, then per range its offset
// and length (8 bytes each, little-endian), then a trailer: "VLMUNDO1", the
// file's device and inode, the length to set, the range count, the checksum
// of all that precedes the trailer and the checksum of the trailer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vlm/fresh_file.h"
#include "vlm/write_lock.h"

namespace vlm {

struct RecordRange {
  uint64_t offset;
  uint64_t length;
};

std::string RecordPathFor(const std::string& target, uint64_t ino);

// Completes a record in `f`, whose first bytes are the ranges' bytes in
// order, flushes it and gives it its name. False with errno in *error.
bool PublishRecord(FreshFile& f, const std::string& target, const FileSnapshot& file, uint64_t lengthToSet,
                   const std::vector<RecordRange>& ranges, int* error);
// Removes a record once its change is complete and flushed.
void RemoveRecord(const std::string& recordPath) noexcept;

// Applies the record of the locked file, if one is there and sound.
void RecoverInterruptedWrite(FileWriteLock& lock);

}  // namespace vlm
