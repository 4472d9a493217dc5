#include "ogg/ogg_page_scanner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vlm {
namespace {

// Reads start small (most files are read at their head and tail only) and
// grow while a search goes on forwards.
constexpr size_t kFirstRead = 16 * 1024;
constexpr size_t kLargestRead = 1024 * 1024;
// Real files hardly ever hold a capture pattern that begins no page; a file
// built to make every few bytes a long page with a wrong checksum ends here.
constexpr uint64_t kWastedCeiling = 4u << 20;

}  // namespace

OggPageScanner::OggPageScanner(const ByteSource& in) : in_(in), size_(in.size()) {}

bool OggPageScanner::gaveUp() const { return wasted_ > kWastedCeiling; }

namespace {
uint32_t ChecksumField(const uint8_t* page) {
  const uint8_t* f = page + kOggChecksumOffset;
  return (uint32_t)f[0] | (uint32_t)f[1] << 8 | (uint32_t)f[2] << 16 | (uint32_t)f[3] << 24;
}
}  // namespace

bool OggPageScanner::SeenWhole(uint64_t offset, size_t size, const uint8_t* page) const {
  for (const Checked& c : checked_)
    if (c.offset == offset && c.size == size && c.checksum == ChecksumField(page)) return true;
  return false;
}

void OggPageScanner::NoteWhole(uint64_t offset, size_t size, const uint8_t* page) {
  checked_[nextChecked_] = {offset, size, ChecksumField(page)};
  nextChecked_ = (nextChecked_ + 1) % checked_.size();
}

bool OggPageScanner::Fill(uint64_t offset, size_t size) {
  uint64_t end = std::min<uint64_t>(offset + size, size_);
  if (offset >= start_ && end <= Buffered()) return true;
  bool onwards = offset >= start_ && offset <= Buffered() && length_ > 0;
  readSize_ = onwards ? std::min(readSize_ * 2, kLargestRead) : kFirstRead;
  uint64_t readEnd = std::min<uint64_t>(std::max<uint64_t>(end, offset + readSize_), size_);
  const size_t length = (size_t)(readEnd - offset);
  // Not zero-filled: the read fills what is looked at.
  if (length > capacity_) {
    buffer_.reset(new uint8_t[length]);
    capacity_ = length;
  }
  length_ = length;
  start_ = offset;
  size_t got = in_.ReadAt(offset, buffer_.get(), length_);
  if (got != length_) {
    length_ = 0;
    return false;
  }
  return true;
}

uint64_t OggPageScanner::DataFrom(uint64_t from) const { return in_.NextData(from); }

OggPageScanner::Result OggPageScanner::Next(uint64_t from, uint64_t limit, ogg_page& page, uint64_t& at) {
  uint64_t q = from;
  for (;;) {
    if (q >= limit) return Result::Limit;
    if (q + kOggPageHeaderSize > size_) return Result::End;
    if (!Fill(q, 5)) return Result::ReadError;
    // The next capture pattern of version 0 in what is buffered (libogg
    // tries every 'O'; the others can begin no page that a reader takes).
    // A hole of a sparse file holds none.
    const uint8_t* p = At(q);
    size_t span = (size_t)(Buffered() - q);
    static const uint8_t kCapture[5] = {'O', 'g', 'g', 'S', 0};
    const void* o = ::memmem(p, span, kCapture, sizeof kCapture);
    if (!o && span >= sizeof kCapture) {
      // A pattern cut by the buffer's end is found from its start next time.
      span -= sizeof kCapture - 1;
    }
    if (!o) {
      q = DataFrom(q + span);
      continue;
    }
    q += (uint64_t)(static_cast<const uint8_t*>(o) - p);
    if (q >= limit) return Result::Limit;
    if (q + kOggPageHeaderSize > size_) return Result::End;
    if (!Fill(q, kOggPageHeaderSize + 255)) return Result::ReadError;
    p = At(q);
    size_t header = kOggPageHeaderSize + p[26];
    if (q + header > size_) return Result::End;
    size_t body = 0;
    for (size_t i = 0; i < p[26]; ++i) body += p[kOggPageHeaderSize + i];
    if (q + header + body > size_) return Result::End;
    if (!Fill(q, header + body)) return Result::ReadError;
    p = At(q);
    if (!SeenWhole(q, header + body, p)) {
      if (!OggPageChecksumHolds(std::span<const uint8_t>(p, header + body))) {
        wasted_ += header + body;
        if (wasted_ > kWastedCeiling) return Result::End;
        ++q;
        continue;
      }
      NoteWhole(q, header + body, p);
    }
    page.header = const_cast<unsigned char*>(p);
    page.header_len = (long)header;
    page.body = const_cast<unsigned char*>(p + header);
    page.body_len = (long)body;
    at = q;
    return Result::Page;
  }
}

}  // namespace vlm
