/*
 * Reads the children of an ilst box into memory and renders single items back into box bytes.
 * ReadIlstItems walks the list and lets ReadValues walk each item in turn for its mean, name and
 * data boxes; RenderItem goes the other way, nesting the value boxes inside the item's box. An
 * item keeps its box position even when its values are left unread, so a caller can still copy its
 * bytes from the same ByteSource.
 */
#include "mp4/ilst_items.h"

#include <algorithm>
#include <span>

#include "vlm/endian.h"

namespace vlm {
namespace {

constexpr uint32_t kFreeform = BoxType("----");

// The text of a mean or name box: a full box header and the text.
std::optional<std::string> FreeformText(const ByteSource& bytes, const Mp4Box& box) {
  std::optional<std::vector<uint8_t>> body = ReadBody(bytes, box, kMaxItemBody);
  // The first 4 bytes are the version and flags; a body of just those gives an empty text, not a
  // missing one.
  if (!body || body->size() < 4) return std::nullopt;
  return std::string(body->begin() + 4, body->end());
}

void ReadValues(const ByteSource& bytes, IlstItem& item) {
  BoxWalk walk(bytes, item.box);
  while (std::optional<Mp4Box> child = walk.Next()) {
    if (child->is(BoxType("mean")) || child->is(BoxType("name"))) {
      if (std::optional<std::string> text = FreeformText(bytes, *child))
        (child->is(BoxType("mean")) ? item.mean : item.name) = std::move(*text);
    } else if (child->is(BoxType("data"))) {
      std::optional<std::vector<uint8_t>> body = ReadBody(bytes, *child, kMaxItemBody);
      // A data body starts with 4 bytes of type and 4 of locale, so 8 bytes make an empty value,
      // and a shorter body is passed over while the walk goes on.
      if (!body || body->size() < 8) continue;
      Mp4Data data;
      // The top byte is not part of the type code: 00 00 00 15 gives 21, kMp4Integer.
      data.type = LoadBE32(body->data()) & 0xFFFFFF;
      data.value.assign(body->begin() + 8, body->end());
      item.data.push_back(std::move(data));
    }
  }
  item.valuesRead = true;
}

void AppendBox(std::vector<uint8_t>& out, uint32_t type, std::span<const uint8_t> body) {
  uint8_t header[8];
  // A box size counts its own header: a body of 3 bytes is written as 11.
  StoreBE32(header, (uint32_t)(body.size() + 8));
  StoreBE32(header + 4, type);
  out.insert(out.end(), header, header + 8);
  out.insert(out.end(), body.begin(), body.end());
}

// A full box header of zeros, then the text.
std::vector<uint8_t> FullBoxText(std::string_view text) {
  std::vector<uint8_t> body(4 + text.size(), 0);
  std::copy(text.begin(), text.end(), body.begin() + 4);
  return body;
}

}  // namespace

std::vector<IlstItem> ReadIlstItems(const ByteSource& bytes, const Mp4Box& ilst) {
  std::vector<IlstItem> items;
  BoxWalk walk(bytes, ilst);
  while (std::optional<Mp4Box> box = walk.Next()) {
    IlstItem item;
    item.box = *box;
    if (!box->is(BoxType("covr")) && box->bodySize() <= kMaxItemBody) ReadValues(bytes, item);
    items.push_back(std::move(item));
  }
  return items;
}

const IlstItem* FindItem(const std::vector<IlstItem>& items, uint32_t type, std::string_view mean,
                         std::string_view name) {
  for (const IlstItem& item : items)
    if (item.box.type == type && (type != kFreeform || (item.mean == mean && item.name == name))) return &item;
  return nullptr;
}

std::vector<uint8_t> RenderItem(uint32_t type, std::string_view mean, std::string_view name,
                                const std::vector<Mp4Data>& data) {
  std::vector<uint8_t> body;
  if (type == kFreeform) {
    AppendBox(body, BoxType("mean"), FullBoxText(mean));
    AppendBox(body, BoxType("name"), FullBoxText(name));
  }
  for (const Mp4Data& d : data) {
    std::vector<uint8_t> value(8 + d.value.size(), 0);  // the type, a locale of 0, the value
    StoreBE32(value.data(), d.type);
    std::copy(d.value.begin(), d.value.end(), value.begin() + 8);
    AppendBox(body, BoxType("data"), value);
  }
  std::vector<uint8_t> out;
  AppendBox(out, type, body);
  return out;
}

}  // namespace vlm
