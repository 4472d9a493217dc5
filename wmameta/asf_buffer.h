// Rendering side of the parsers: appends little-endian fields to a byte
// buffer and fixes an object's size once its body is written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "asf_guid.h"

namespace vlm::asf {

using Bytes = std::vector<uint8_t>;

class AsfBuffer {
 public:
  explicit AsfBuffer(Bytes& out) : out_(out) {}

  void PutU8(uint8_t v) { out_.push_back(v); }
  void PutU16(uint16_t v);
  void PutU32(uint32_t v);
  void PutU64(uint64_t v);
  void PutGuid(const AsfGuid& g) { out_.insert(out_.end(), g.begin(), g.end()); }
  void PutBytes(const uint8_t* data, size_t size) { out_.insert(out_.end(), data, data + size); }
  void PutBytes(const Bytes& b) { out_.insert(out_.end(), b.begin(), b.end()); }
  void PutZeros(size_t n) { out_.insert(out_.end(), n, 0); }
  // UTF-16LE code units, no terminator added.
  void PutUtf16(std::u16string_view text);

  // Writes the object header with a placeholder size; returns its offset.
  size_t BeginObject(const AsfGuid& id);
  // Stores the size of the object begun at offset (header included).
  void EndObject(size_t offset);
  // Overwrites eight bytes already written.
  void PatchU64(size_t offset, uint64_t v);
  size_t size() const { return out_.size(); }

 private:
  Bytes& out_;
};

}  // namespace vlm::asf
