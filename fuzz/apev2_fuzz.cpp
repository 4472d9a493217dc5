// The APE tag reader on arbitrary bytes from memory, and an edit and render
// of what it read, which must read back as the same items.
#include <cstdint>

#include "apev2/apev2_tag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlm::MemoryBytes bytes(std::span<const uint8_t>(data, size));
  std::optional<vlm::apev2::Tag> tag = vlm::apev2::FindTrailingTag(bytes);
  if (!tag) return 0;
  if (tag->start > tag->end || tag->end > size) __builtin_trap();
  for (const vlm::apev2::Item& item : tag->items) (void)item.FirstText();
  if (!tag->complete) return 0;
  vlm::apev2::Tag edited = *tag;
  vlm::apev2::SetText(edited, "Title", "fuzz");
  vlm::apev2::SetText(edited, "Artist", "");
  const std::vector<uint8_t> rendered = vlm::apev2::Render(edited);
  vlm::MemoryBytes again(rendered);
  std::optional<vlm::apev2::Tag> back = vlm::apev2::ReadTagEndingAt(again, rendered.size());
  if (!back || !back->complete || back->items.size() != edited.items.size()) __builtin_trap();
  for (size_t i = 0; i < back->items.size(); ++i)
    if (back->items[i].raw != edited.items[i].raw) __builtin_trap();
  return 0;
}
