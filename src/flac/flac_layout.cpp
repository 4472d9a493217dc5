#include "flac/flac_layout.h"

#include <cstring>

#include "vlm/endian.h"

namespace vlm {
namespace {

// The four 7-bit digits of an ID3v2 size; any top bit set is no ID3v2 tag.
bool SyncsafeSize(const uint8_t* b, uint32_t* size) {
  if ((b[0] | b[1] | b[2] | b[3]) & 0x80) return false;
  *size = ((uint32_t)b[0] << 21) | ((uint32_t)b[1] << 14) | ((uint32_t)b[2] << 7) | b[3];
  return true;
}

// Tag and block headers are read through a window, so a run of empty tags
// or blocks costs one read per window and not one per header.
class HeaderWindow {
 public:
  explicit HeaderWindow(const ByteSource& in) : in_(in) {}
  bool Read(uint64_t offset, uint8_t* out, size_t n) {
    if (offset < start_ || offset - start_ + n > filled_) {
      start_ = offset;
      filled_ = in_.ReadAt(offset, buffer_, sizeof buffer_);
      if (filled_ < n) return false;
    }
    std::memcpy(out, buffer_ + (offset - start_), n);
    return true;
  }

 private:
  const ByteSource& in_;
  uint8_t buffer_[4096];
  uint64_t start_ = 0;
  size_t filled_ = 0;
};

}  // namespace

bool ReadExact(const ByteSource& in, uint64_t offset, void* data, size_t size) {
  return in.ReadAt(offset, data, size) == size;
}

const FlacBlock* FlacLayout::Find(FlacBlockType type) const {
  for (const FlacBlock& b : blocks)
    if (b.is(type)) return &b;
  return nullptr;
}

uint64_t SkipId3v2Tags(const ByteSource& in) {
  uint64_t at = 0;
  uint8_t h[10];
  HeaderWindow window(in);
  // Each tag moves on by at least its header, so the loop ends.
  while (window.Read(at, h, sizeof h) && h[0] == 'I' && h[1] == 'D' && h[2] == '3') {
    uint32_t body;
    if (h[3] == 0xFF || h[4] == 0xFF || !SyncsafeSize(h + 6, &body)) break;
    bool footer = (h[5] & 0x10) != 0;
    at += 10 + (uint64_t)body + (footer ? 10 : 0);
  }
  return at;
}

bool ReadFlacLayout(const ByteSource& in, FlacLayout& layout) {
  layout = FlacLayout();
  layout.marker = SkipId3v2Tags(in);
  uint8_t magic[4];
  if (!ReadExact(in, layout.marker, magic, 4) || std::memcmp(magic, "fLaC", 4) != 0) return false;
  const uint64_t length = in.size();
  HeaderWindow window(in);
  uint64_t at = layout.marker + 4;
  while (layout.blocks.size() < FlacLayout::kMaxBlocks) {
    uint8_t h[4];
    if (!window.Read(at, h, sizeof h)) return true;
    FlacBlock block;
    block.type = h[0] & 0x7F;
    block.offset = at;
    block.length = ((uint32_t)h[1] << 16) | ((uint32_t)h[2] << 8) | h[3];
    // Type 127 is reserved as invalid, so that a block header never looks
    // like a frame sync code.
    if (block.type == 127 || block.end() > length) return true;
    layout.blocks.push_back(block);
    at = block.end();
    if (h[0] & 0x80) {
      layout.complete = true;
      return true;
    }
  }
  return true;
}

void AppendBlockHeader(std::vector<uint8_t>& out, uint8_t type, bool last, uint32_t length) {
  out.push_back((uint8_t)((last ? 0x80 : 0) | (type & 0x7F)));
  out.push_back((uint8_t)(length >> 16));
  out.push_back((uint8_t)(length >> 8));
  out.push_back((uint8_t)length);
}

bool ReadBlockBody(const ByteSource& in, const FlacBlock& block, std::vector<uint8_t>& out) {
  out.clear();
  if (block.end() > in.size()) return false;
  out.resize(block.length);
  if (!ReadExact(in, block.body(), out.data(), out.size())) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace vlm
