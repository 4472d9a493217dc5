#include <cstring>

#include "apev2/apev2_tag.h"
#include "vlm/endian.h"

namespace vlm::apev2 {
namespace {

constexpr size_t kItemFixed = 8;    // value size and item flags
constexpr size_t kMaxKey = 255;
constexpr size_t kId3v1Size = 128;

struct Frame {  // a header or a footer
  uint32_t version, size, count, flags;
};

std::optional<Frame> ReadFrame(const ByteSource& data, uint64_t at) {
  uint8_t b[kHeaderSize];
  if (data.ReadAt(at, b, sizeof b) != sizeof b || std::memcmp(b, "APETAGEX", 8) != 0) return std::nullopt;
  return Frame{LoadLE32(b + 8), LoadLE32(b + 12), LoadLE32(b + 16), LoadLE32(b + 20)};
}

bool IsKeyByte(uint8_t c) { return c >= 0x20 && c <= 0x7E; }

// Reads items from the tag's item area until the count is reached or an item
// does not fit; true when all were read.
bool ParseItems(const std::vector<uint8_t>& area, uint32_t count, std::vector<Item>& items) {
  size_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (area.size() - at < kItemFixed + 2) return false;
    const uint32_t valueSize = LoadLE32(&area[at]);
    const uint32_t flags = LoadLE32(&area[at + 4]);
    const size_t keyAt = at + kItemFixed;
    size_t keyEnd = keyAt;
    while (keyEnd < area.size() && keyEnd - keyAt <= kMaxKey && area[keyEnd] != 0 && IsKeyByte(area[keyEnd]))
      ++keyEnd;
    if (keyEnd >= area.size() || area[keyEnd] != 0 || keyEnd == keyAt) return false;
    const size_t valueAt = keyEnd + 1;
    if (valueSize > area.size() - valueAt) return false;
    Item item;
    item.key.assign(reinterpret_cast<const char*>(&area[keyAt]), keyEnd - keyAt);
    item.flags = flags;
    item.raw.assign(area.begin() + (std::ptrdiff_t)at, area.begin() + (std::ptrdiff_t)(valueAt + valueSize));
    items.push_back(std::move(item));
    at = valueAt + valueSize;
  }
  return true;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

}  // namespace

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Item::value() const {
  const size_t valueAt = kItemFixed + key.size() + 1;
  if (raw.size() < valueAt) return {};
  return std::string_view(reinterpret_cast<const char*>(raw.data()) + valueAt, raw.size() - valueAt);
}

std::string_view Item::FirstText() const {
  std::string_view v = value();
  return v.substr(0, v.find('\0'));
}

const Item* Tag::Find(std::string_view key) const {
  for (const Item& item : items)
    if (SameKey(item.key, key)) return &item;
  return nullptr;
}

const Item* Tag::FindText(std::string_view key) const {
  for (const Item& item : items)
    if (item.IsText() && SameKey(item.key, key)) return &item;
  return nullptr;
}

std::optional<Tag> ReadTagEndingAt(const ByteSource& data, uint64_t end) {
  if (end < kHeaderSize) return std::nullopt;
  const std::optional<Frame> footer = ReadFrame(data, end - kHeaderSize);
  if (!footer) return std::nullopt;

  Tag tag;
  tag.version = footer->version;
  tag.flags = footer->flags;
  tag.end = end;
  tag.start = end - kHeaderSize;
  // The footer's size counts the items and the footer, not the header. A
  // tag that does not fit, an unknown version or a header where the footer
  // should be is a damaged tag: found, but with nothing read from it.
  const bool knownVersion = footer->version == kVersion1 || footer->version == kVersion2;
  if (!knownVersion || (footer->flags & kFlagIsHeader) || footer->size < kHeaderSize || footer->size > end)
    return tag;
  tag.hasHeader = footer->version == kVersion2 && (footer->flags & kFlagHasHeader);
  const uint64_t itemsAt = end - footer->size;
  if (tag.hasHeader) {
    // The header must be where the footer says, or the tag's extent is unknown.
    if (itemsAt < kHeaderSize) return tag;
    const std::optional<Frame> header = ReadFrame(data, itemsAt - kHeaderSize);
    if (!header || !(header->flags & kFlagIsHeader)) return tag;
    tag.start = itemsAt - kHeaderSize;
  } else {
    tag.start = itemsAt;
  }

  // The extent stands as claimed; the items are read only from an area of a
  // size real tags have.
  if (footer->size - kHeaderSize > kLargestItemArea) return tag;
  std::vector<uint8_t> area((size_t)(footer->size - kHeaderSize));
  if (data.ReadAt(itemsAt, area.data(), area.size()) != area.size()) return tag;
  tag.complete = ParseItems(area, footer->count, tag.items);
  return tag;
}

std::optional<Tag> FindTrailingTag(const ByteSource& data) {
  const uint64_t length = data.size();
  uint8_t marker[3] = {};
  const bool id3v1 = length >= kId3v1Size && data.ReadAt(length - kId3v1Size, marker, 3) == 3 &&
                     std::memcmp(marker, "TAG", 3) == 0;
  if (id3v1) {
    if (std::optional<Tag> tag = ReadTagEndingAt(data, length - kId3v1Size)) return tag;
  }
  // Without an ID3v1 tag (or when "TAG" was only the tag's own bytes).
  return ReadTagEndingAt(data, length);
}

}  // namespace vlm::apev2
