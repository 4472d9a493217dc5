// The stretches of a file that a read actually read (its tags, headers and
// frames), kept so that a later write can tell whether another writer
// changed any of them, whatever the file's clock says.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vlm/byte_source.h"

namespace vlm {

struct ByteRange {
  uint64_t offset = 0;
  uint64_t length = 0;
  bool operator==(const ByteRange&) const = default;
};

// Another source's bytes, unchanged, with a note of where they were read:
// overlapping and touching reads are joined, and the note is bounded (the
// first ranges kept), as a read that walks every frame reads the whole file.
class RecordingBytes final : public ByteSource {
 public:
  static constexpr size_t kMostRanges = 256;
  static constexpr uint64_t kMostBytes = 4u << 20;

  explicit RecordingBytes(const ByteSource& inner) : inner_(inner) {}
  size_t ReadAt(uint64_t offset, void* data, size_t size) const override;
  int64_t Length() const override { return inner_.Length(); }
  int Descriptor() const override { return inner_.Descriptor(); }
  uint64_t NextData(uint64_t offset) const override { return inner_.NextData(offset); }

  // In order of offset, none touching another; at most kMostRanges of them
  // and kMostBytes in all.
  const std::vector<ByteRange>& ranges() const { return ranges_; }

 private:
  void Note(uint64_t offset, uint64_t length) const;

  const ByteSource& inner_;
  mutable std::vector<ByteRange> ranges_;
  mutable uint64_t noted_ = 0;  // bytes in ranges_
};

// A hash of the bytes of `ranges` in `bytes` (and of the ranges themselves):
// a range that no longer reads in full hashes differently.
uint64_t MarkOfRanges(const ByteSource& bytes, const std::vector<ByteRange>& ranges);

}  // namespace vlm
