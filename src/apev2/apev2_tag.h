// The APE tag (versions 1000 and 2000) that ends Musepack, WavPack and
// Monkey's Audio files: a 32-byte footer "APETAGEX", an optional header of the
// same form in front, and between them items of a key and a value. Items are
// kept as the file holds them, so a writer can put back every item it does not
// change byte for byte and in order.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vlm/byte_source.h"

namespace vlm::apev2 {

constexpr size_t kHeaderSize = 32;
constexpr uint32_t kVersion1 = 1000;
constexpr uint32_t kVersion2 = 2000;
constexpr uint32_t kFlagHasHeader = 1u << 31;
constexpr uint32_t kFlagHasNoFooter = 1u << 30;
constexpr uint32_t kFlagIsHeader = 1u << 29;
// The largest item area read (the footer's size less the footer). A footer
// that claims more is a damaged tag: found with the extent it claims, no
// item read from it, and not written over. Real tags, cover art included, stay far below; this keeps a
// claim of gigabytes from costing as much memory and reading.
constexpr uint32_t kLargestItemArea = 16u << 20;

struct Item {
  std::string key;             // as spelt in the file
  uint32_t flags = 0;          // bits 1-2: 0 UTF-8 text, 1 binary, 2 locator
  std::vector<uint8_t> raw;    // the whole item: sizes, flags, key, value

  bool IsText() const { return ((flags >> 1) & 3) == 0; }
  // The value bytes (a view into raw).
  std::string_view value() const;
  // The first of the values a text item holds (they are separated by zero
  // bytes).
  std::string_view FirstText() const;
};

struct Tag {
  uint32_t version = kVersion2;
  uint32_t flags = 0;      // the footer's global flags
  bool hasHeader = false;
  uint64_t start = 0;      // first byte of the tag, header included
  uint64_t end = 0;        // one past the footer
  bool complete = false;   // every item the footer counts was read whole
  std::vector<Item> items;

  // The first item whose key equals `key`, letters compared without case.
  const Item* Find(std::string_view key) const;
  // The same among the text items (binary items and locators are no text).
  const Item* FindText(std::string_view key) const;
};

// APE keys are compared without the case of their letters.
bool SameKey(std::string_view a, std::string_view b);

// Looks for a tag whose footer ends at `end`. Nothing when no footer stands
// there; a tag with complete == false when it is damaged (a size past the
// start of the data or above kLargestItemArea, an item past the tag): its
// readable items are kept.
std::optional<Tag> ReadTagEndingAt(const ByteSource& data, uint64_t end);

// The trailing tag of a file: at its end, or before a trailing 128-byte
// ID3v1 tag. Two footer reads at most, and one read of the items.
std::optional<Tag> FindTrailingTag(const ByteSource& data);

// A text item (UTF-8, flags 0).
Item MakeTextItem(std::string_view key, std::string_view utf8);
// The item with its first value replaced and any further values kept; key,
// flags and the other values are those of `item`.
Item WithFirstText(const Item& item, std::string_view utf8);

// Sets the first text item of the key to the text, its further values and
// its place kept, or appends a new item; an empty text removes every text
// item of the key.
void SetText(Tag& tag, std::string_view key, std::string_view utf8);

// The tag's bytes: a header when hasHeader, the items' raw bytes in order,
// and the footer, as version 2000 with the tag's other flags.
std::vector<uint8_t> Render(const Tag& tag);

}  // namespace vlm::apev2
