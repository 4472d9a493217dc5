#include "vlm/read_ranges.h"

#include <algorithm>

#include "vlm/file_snapshot.h"

namespace vlm {

size_t RecordingBytes::ReadAt(uint64_t offset, void* data, size_t size) const {
  const size_t got = inner_.ReadAt(offset, data, size);
  if (got > 0) Note(offset, got);
  return got;
}

void RecordingBytes::Note(uint64_t offset, uint64_t length) const {
  uint64_t end = offset + length;
  // The first range that ends at or past this one's start: every range
  // before it lies wholly before, with a gap.
  auto first = std::lower_bound(ranges_.begin(), ranges_.end(), offset,
                                [](const ByteRange& r, uint64_t at) { return r.offset + r.length < at; });
  auto last = first;
  uint64_t start = offset;
  uint64_t joined = 0;  // bytes of the ranges this one takes in
  for (; last != ranges_.end() && last->offset <= end; ++last) {
    start = std::min(start, last->offset);
    end = std::max(end, last->offset + last->length);
    joined += last->length;
  }
  if (first == last && ranges_.size() >= kMostRanges) return;
  // What the budget allows beyond what is noted already.
  const uint64_t room = kMostBytes - noted_ + joined;
  if (end - start > room) {
    // A read that would join others past the budget is left out; one on
    // its own is kept as far as the budget goes.
    if (first != last) return;
    end = start + room;
  }
  if (end <= start) return;
  noted_ = noted_ - joined + (end - start);
  if (first == last) {
    ranges_.insert(first, ByteRange{start, end - start});
    return;
  }
  *first = ByteRange{start, end - start};
  ranges_.erase(first + 1, last);
}

uint64_t MarkOfRanges(const ByteSource& bytes, const std::vector<ByteRange>& ranges) {
  uint64_t h = 0x84222325cbf29ce4ull ^ ranges.size();
  uint8_t buf[16384];
  for (const ByteRange& r : ranges) {
    h = MixIntoMark(h, reinterpret_cast<const uint8_t*>(&r.offset), sizeof r.offset);
    for (uint64_t at = r.offset, end = r.offset + r.length; at < end;) {
      const size_t want = (size_t)std::min<uint64_t>(sizeof buf, end - at);
      const size_t got = bytes.ReadAt(at, buf, want);
      h = MixIntoMark(h, buf, got);
      if (got < want) return ~h;  // shorter than it was: never the read's mark
      at += got;
    }
  }
  return h;
}

}  // namespace vlm
