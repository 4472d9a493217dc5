// Parse, change one field, write, parse again: the new tag is one tag of
// the old one's version (2.2 becomes 2.3), the field reads as written, the
// others as they read before, and every frame the component does not manage
// is still there byte for byte. The input's last bytes choose the field and
// its new text; the rest is the old tag.
#include <algorithm>
#include <string>
#include <vector>

#include "id3/id3v2_render.h"

namespace {

bool Contains(const std::vector<uint8_t>& tag, std::span<const uint8_t> frame) {
  return std::search(tag.begin(), tag.end(), frame.begin(), frame.end()) != tag.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int row = data[size - 1] % vlm::Id3v2Rows::kRowCount;
  const size_t textLength = std::min<size_t>(data[size - 2] % 16, size - 3) / 2;
  std::u16string text;
  for (size_t i = 0; i < textLength; ++i)
    text.push_back((char16_t)(data[size - 3 - 2 * i] | (data[size - 4 - 2 * i] << 8)));
  std::span<const uint8_t> old(data, size - 2 - 2 * textLength);

  vlm::Id3v2Stack stack = vlm::ParseId3v2Stack(old);
  if (stack.unreadable) return 0;
  vlm::Id3v2Merged before(stack);
  vlm::Id3v2Wanted wanted;
  for (int r = 0; r < vlm::Id3v2Rows::kRowCount; ++r) wanted.text[r] = before.text[r];
  wanted.text[row] = text;

  std::optional<std::vector<uint8_t>> tag = vlm::RenderId3v2Tag(old.subspan(0, (size_t)stack.end), wanted, (size_t)stack.end);
  if (!tag) return 0;  // refused: a text that cannot be written as it reads
  vlm::Id3v2Stack now = vlm::ParseId3v2Stack(*tag);
  if (now.unreadable || now.tags.size() != 1 || (size_t)now.end != tag->size()) __builtin_trap();
  int expectedMajor = stack.tags.empty() ? 3 : std::max(3, stack.tags.back().major());
  if (now.tags[0].major() != expectedMajor) __builtin_trap();
  // It is no smaller than the old one, but for a tag that carries bytes it
  // could not parse at its end: those stay last, with no padding after them,
  // and the writer then rewrites the file instead of patching it.
  if (stack.end > 0 && tag->size() < (size_t)stack.end && now.tags[0].Unparsed().empty()) __builtin_trap();

  vlm::Id3v2Merged after(now);
  for (int r = 0; r < vlm::Id3v2Rows::kRowCount; ++r) {
    std::u16string want = wanted.text[r].substr(0, wanted.text[r].find(u'\0'));
    bool ok = vlm::Id3v2FieldLacks(r, want) ? vlm::Id3v2FieldLacks(r, after.text[r])
                                            : vlm::Id3v2FieldsEqual(r, after.text[r], want);
    if (!ok) __builtin_trap();
  }
  // The file's own tag's unmanaged frames, within its version, come along as they stood.
  if (!stack.tags.empty() && stack.tags.back().major() == expectedMajor && !stack.tags.back().framesUnsynchronised()) {
    const vlm::Id3v2ParsedTag& base = stack.tags.back();
    const vlm::Id3v2TagView& view = before.views.back();
    for (size_t i = 0; i < base.frames.size(); ++i) {
      const vlm::Id3v2StoredFrame& f = base.frames[i];
      std::string id = view.LaterId(i);
      bool notIn24 = id == "TYER" || id == "TDAT" || id == "TIME";
      if (view.row[i] < 0 && !f.plainSize && !(expectedMajor == 4 && notIn24) && !Contains(now.tags[0].area, base.Stored(f)))
        __builtin_trap();
    }
  }
  return 0;
}
