// The items of an iTunes-style metadata list (moov/udta/meta/ilst): each a box
// named by its key ("\xA9nam", "trkn", or "----" for a freeform item with its
// mean and name), holding one or more data boxes of a type code and a value.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mp4/mp4_box.h"

namespace vlm {

// The type codes of a data box.
enum Mp4DataType : uint32_t {
  kMp4Binary = 0,
  kMp4Utf8 = 1,
  kMp4Utf16 = 2,
  kMp4Jpeg = 13,
  kMp4Png = 14,
  kMp4Integer = 21,
};

struct Mp4Data {
  uint32_t type = 0;
  std::vector<uint8_t> value;
};

struct IlstItem {
  Mp4Box box;              // the item as the file holds it
  std::string mean, name;  // of a freeform item
  std::vector<Mp4Data> data;
  bool valuesRead = false; // false for a picture or an item too large to hold
};

// The largest item whose values are read (pictures are not read at all).
constexpr size_t kMaxItemBody = 1 << 20;

// The items of an ilst box in order.
std::vector<IlstItem> ReadIlstItems(const ByteSource& bytes, const Mp4Box& ilst);

// The first item of a key (for "----", of the freeform mean and name), or null.
const IlstItem* FindItem(const std::vector<IlstItem>& items, uint32_t type, std::string_view mean = {},
                         std::string_view name = {});

// An item as bytes: its box with a data box per value.
std::vector<uint8_t> RenderItem(uint32_t type, std::string_view mean, std::string_view name,
                                const std::vector<Mp4Data>& data);

}  // namespace vlm
