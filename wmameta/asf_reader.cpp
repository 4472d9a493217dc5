/*
 * Reads fields from a byte range, checking what remains before touching data or moving the
 * position. NextObject builds on this to step through sibling objects by their stored sizes.
 * Readers and spans are views that copy no object bodies, so the underlying buffer must outlive
 * them.
 */
#include "asf_reader.h"

#include <cstring>

#include "asf_limits.h"
#include "vlm/endian.h"

namespace vlm::asf {

bool AsfReader::ReadU8(uint8_t* v) {
  if (remaining() < 1) return false;
  *v = data_[pos_++];
  return true;
}

bool AsfReader::ReadU16(uint16_t* v) {
  if (remaining() < 2) return false;
  *v = LoadLE16(data_ + pos_);
  pos_ += 2;
  return true;
}

bool AsfReader::ReadU32(uint32_t* v) {
  if (remaining() < 4) return false;
  *v = LoadLE32(data_ + pos_);
  pos_ += 4;
  return true;
}

bool AsfReader::ReadU64(uint64_t* v) {
  if (remaining() < 8) return false;
  *v = LoadLE64(data_ + pos_);
  pos_ += 8;
  return true;
}

bool AsfReader::ReadGuid(AsfGuid* v) {
  if (remaining() < v->size()) return false;
  std::memcpy(v->data(), data_ + pos_, v->size());
  pos_ += v->size();
  return true;
}

bool AsfReader::ReadBytes(size_t n, const uint8_t** bytes) {
  // Comparing n with what remains, and not pos_ + n with the size, keeps a huge n from wrapping
  // past the check.
  if (remaining() < n) return false;
  *bytes = data_ + pos_;
  pos_ += n;
  return true;
}

bool AsfReader::Skip(size_t n) {
  if (remaining() < n) return false;
  pos_ += n;
  return true;
}

// The new reader counts its position from 0 and cannot see beyond its n bytes.
bool AsfReader::Sub(size_t n, AsfReader* out) {
  if (remaining() < n) return false;
  *out = AsfReader(data_ + pos_, n);
  pos_ += n;
  return true;
}

AsfReader ObjectSpan::body() const {
  AsfReader r(bytes, size);
  // For a span filled by NextObject this skip succeeds, because sizes below 24 were refused there.
  r.Skip(kObjectHeaderSize);
  return r;
}

bool NextObject(AsfReader& parent, ObjectSpan* out) {
  if (parent.remaining() < kObjectHeaderSize) return false;
  const uint8_t* start = parent.current();
  uint64_t size = LoadLE64(start + 16);
  // Compared as 64 bits before the cast to size_t, so a huge size cannot be truncated into a
  // plausible one. The lower bound also guarantees that a loop over children moves on each time.
  if (size < kObjectHeaderSize || size > parent.remaining()) return false;
  std::memcpy(out->id.data(), start, out->id.size());
  out->bytes = start;
  out->size = (size_t)size;
  parent.Skip((size_t)size);
  return true;
}

}  // namespace vlm::asf
