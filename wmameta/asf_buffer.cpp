/*
 * Appends little-endian fields to the caller's vector, with object sizes filled in after their
 * bodies are written.
 */
#include "asf_buffer.h"

#include "vlm/endian.h"

namespace vlm::asf {

void AsfBuffer::PutU16(uint16_t v) {
  uint8_t b[2];
  StoreLE16(b, v);
  PutBytes(b, sizeof b);
}

void AsfBuffer::PutU32(uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  PutBytes(b, sizeof b);
}

void AsfBuffer::PutU64(uint64_t v) {
  uint8_t b[8];
  StoreLE64(b, v);
  PutBytes(b, sizeof b);
}

void AsfBuffer::PutUtf16(std::u16string_view text) {
  for (char16_t c : text) PutU16((uint16_t)c);
}

// Returns an offset, not a pointer, because later appends may reallocate the vector.
size_t AsfBuffer::BeginObject(const AsfGuid& id) {
  size_t offset = out_.size();
  PutGuid(id);
  PutU64(0);
  return offset;
}

void AsfBuffer::PatchU64(size_t offset, uint64_t v) { StoreLE64(out_.data() + offset, v); }

// The size field follows the 16-byte GUID; an object with an empty body gets 24.
void AsfBuffer::EndObject(size_t offset) { PatchU64(offset + 16, (uint64_t)(out_.size() - offset)); }

}  // namespace vlm::asf
