/*
 * Builds APE items as raw bytes and joins them into a whole tag. MakeTextItem and WithFirstText
 * both go through BuildItem, which keeps an item's key, flags and raw bytes in step, and SetText
 * edits the tag's list through those two. Render then copies the raw bytes out unchanged, between
 * frames whose size and count it works out afresh.
 */
#include <cstring>

#include "apev2/apev2_tag.h"
#include "vlm/endian.h"

namespace vlm::apev2 {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  out.insert(out.end(), b, b + 4);
}

// The layout is the one ParseItems reads: value size, flags, key, a zero byte, value. A 3-byte key
// with a 5-byte value gives 8 + 3 + 1 + 5 = 17 raw bytes.
Item BuildItem(std::string_view key, uint32_t flags, std::string_view value) {
  Item item;
  item.key.assign(key);
  item.flags = flags;
  Put32(item.raw, (uint32_t)value.size());
  Put32(item.raw, flags);
  item.raw.insert(item.raw.end(), key.begin(), key.end());
  item.raw.push_back(0);
  item.raw.insert(item.raw.end(), value.begin(), value.end());
  return item;
}

void PutFrame(std::vector<uint8_t>& out, uint32_t size, uint32_t count, uint32_t flags) {
  const char* magic = "APETAGEX";
  out.insert(out.end(), magic, magic + 8);
  Put32(out, kVersion2);
  Put32(out, size);
  Put32(out, count);
  Put32(out, flags);
  out.insert(out.end(), 8, 0);
}

}  // namespace

Item MakeTextItem(std::string_view key, std::string_view utf8) { return BuildItem(key, 0, utf8); }

Item WithFirstText(const Item& item, std::string_view utf8) {
  std::string_view old = item.value();
  const size_t firstEnd = old.find('\0');
  std::string value(utf8);
  // The kept part begins with its own zero byte, so "A\0B" given "X" becomes "X\0B".
  if (firstEnd != std::string_view::npos) value.append(old.substr(firstEnd));
  return BuildItem(item.key, item.flags, value);
}

void SetText(Tag& tag, std::string_view key, std::string_view utf8) {
  auto matches = [&](const Item& item) { return item.IsText() && SameKey(item.key, key); };
  if (utf8.empty()) {
    std::erase_if(tag.items, matches);
    return;
  }
  for (Item& item : tag.items) {
    if (matches(item)) {
      item = WithFirstText(item, utf8);
      return;
    }
  }
  tag.items.push_back(MakeTextItem(key, utf8));
}

std::vector<uint8_t> Render(const Tag& tag) {
  size_t itemBytes = 0;
  for (const Item& item : tag.items) itemBytes += item.raw.size();
  // The reader subtracts this size from the tag's end to find the items, so it leaves out the
  // header: 100 item bytes give 132.
  const uint32_t size = (uint32_t)(itemBytes + kHeaderSize);
  const uint32_t count = (uint32_t)tag.items.size();
  // Version 1000 knew no global flags; what a 2000 tag had stays.
  const uint32_t kept = tag.version == kVersion2 ? tag.flags & ~(kFlagHasHeader | kFlagHasNoFooter | kFlagIsHeader) : 0;
  std::vector<uint8_t> out;
  out.reserve(itemBytes + 2 * kHeaderSize);
  if (tag.hasHeader) PutFrame(out, size, count, kept | kFlagHasHeader | kFlagIsHeader);
  for (const Item& item : tag.items) out.insert(out.end(), item.raw.begin(), item.raw.end());
  PutFrame(out, size, count, kept | (tag.hasHeader ? kFlagHasHeader : 0));
  return out;
}

}  // namespace vlm::apev2
