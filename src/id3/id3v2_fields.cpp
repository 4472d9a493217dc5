#include "id3/id3v2_fields.h"

#include <cstring>

#include "id3/id3v2_convert.h"
#include "vlm/leading_decimal.h"

namespace vlm {

namespace {

constexpr const char* kRowIds[Id3v2Rows::kRowCount] = {
    "TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM", "WXXX", "TENC", "TCOP", "TOPE",
};

int RowOfId(std::string_view id) {
  if (id == "TDRC") return Id3v2Rows::kYear;  // 2.4's recording time
  for (int r = 0; r < Id3v2Rows::kRowCount; ++r)
    if (id == kRowIds[r]) return r;
  return -1;
}

}  // namespace

const char* Id3v2RowFrameId(int row) { return kRowIds[row]; }

Id3BodyKind Id3v2RowBodyKind(int row) {
  return row == Id3v2Rows::kComment ? Id3BodyKind::kComment
         : row == Id3v2Rows::kUrl   ? Id3BodyKind::kLink
                                    : Id3BodyKind::kText;
}

std::string Id3v2TagView::LaterId(size_t frame) const {
  return FrameIdInLaterNames(tag->major(), tag->frames[frame].id);
}

Id3v2TagView::Id3v2TagView(const Id3v2ParsedTag& parsed) : tag(&parsed) {
  for (int& c : chosen) c = -1;
  row.assign(parsed.frames.size(), -1);
  bool yearFromTyer = false;
  for (size_t i = 0; i < parsed.frames.size(); ++i) {
    std::string id = LaterId(i);
    int r = RowOfId(id);
    if (r < 0) continue;
    Id3BodyKind kind = Id3v2RowBodyKind(r);
    std::optional<std::vector<uint8_t>> body = parsed.Body(parsed.frames[i]);
    std::optional<Id3BodyText> value;
    if (body) value = ParseId3Body(kind, body->data(), body->size(), parsed.major() >= 4);
    if (kind != Id3BodyKind::kText) {
      // A comment or link with a descriptor is someone else's (players keep
      // normalisation data in such COMM frames): not the field. Of those
      // without one, the first in the tag is the field, whatever its language.
      if (!value || !value->emptyDescriptor) continue;
      row[i] = r;
      if (chosen[r] < 0) {
        chosen[r] = (int)i;
        text[r] = std::move(value->text);
      }
      continue;
    }
    row[i] = r;
    if (!value) continue;
    // Later frames win, as they always have; TDRC gives the year only where
    // no TYER does, by its first four characters ("2019-05-03").
    if (r == Id3v2Rows::kYear) {
      bool tyer = id == "TYER";
      if (!tyer && yearFromTyer) continue;
      yearFromTyer = yearFromTyer || tyer;
      if (!tyer && value->text.size() > 4) value->text.resize(4);
    }
    chosen[r] = (int)i;
    text[r] = std::move(value->text);
  }
}

Id3v2Stack ParseId3v2Stack(std::span<const uint8_t> bytes) {
  Id3v2Stack stack;
  while ((uint64_t)stack.end < bytes.size()) {
    Id3v2ParsedTag tag = ParseId3v2Tag(bytes.subspan((size_t)stack.end));
    if (tag.status == Id3v2ParsedTag::Status::kNone) break;
    if (tag.status == Id3v2ParsedTag::Status::kUnreadable) {
      stack.unreadable = true;
      break;
    }
    stack.end += tag.totalSize;
    stack.tags.push_back(std::move(tag));
  }
  return stack;
}

bool Id3v2FieldLacks(int row, std::u16string_view text) {
  if (text.empty()) return true;
  return Id3v2Rows::IsNumber(row) && LeadingDecimal(text) == 0;
}

bool Id3v2FieldsEqual(int row, std::u16string_view a, std::u16string_view b) {
  if (Id3v2Rows::IsNumber(row)) return LeadingDecimal(a) == LeadingDecimal(b);
  return a == b;
}

Id3v2Merged::Id3v2Merged(const Id3v2Stack& stack) {
  views.reserve(stack.tags.size());
  for (const Id3v2ParsedTag& t : stack.tags) views.emplace_back(t);
  for (int r = 0; r < Id3v2Rows::kRowCount; ++r) {
    from[r] = -1;
    for (size_t t = 0; t < views.size() && from[r] < 0; ++t)
      if (views[t].chosen[r] >= 0 && !Id3v2FieldLacks(r, views[t].text[r])) from[r] = (int)t;
    if (from[r] >= 0) text[r] = views[(size_t)from[r]].text[r];
    else if (!views.empty()) text[r] = views[0].text[r];
  }
}

}  // namespace vlm
