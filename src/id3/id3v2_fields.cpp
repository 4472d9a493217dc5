#include "id3/id3v2_fields.h"

#include <cstring>
#include <iterator>

#include "id3/id3v2_convert.h"
#include "vlm/leading_decimal.h"
#include "vlm/year_text.h"

namespace vlm {

namespace {

constexpr const char* kRowIds[Id3v2Rows::kRowCount] = {
    "TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM", "WXXX", "TENC", "TCOP", "TOPE",
};

// The frames the year is read from, best first: 2.4's recording time, 2.3's
// year, then the release and the original release times, which some taggers
// write alone. Only the first two are the field's own frames; the others stay
// as they are whatever the year becomes.
constexpr std::string_view kYearSources[] = {"TDRC", "TYER", "TDRL", "TDOR"};
constexpr int kOwnYearSources = 2;

int YearRank(std::string_view id) {
  for (int i = 0; i < (int)std::size(kYearSources); ++i)
    if (id == kYearSources[i]) return i;
  return -1;
}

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
  int yearRank = (int)std::size(kYearSources);
  for (size_t i = 0; i < parsed.frames.size(); ++i) {
    std::string id = LaterId(i);
    int r = RowOfId(id);
    const int rank = YearRank(id);
    if (r < 0 && rank < 0) continue;
    if (r < 0) r = Id3v2Rows::kYear;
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
    if (rank < 0 || rank < kOwnYearSources) row[i] = r;
    if (!value) continue;
    // The first frame of a field counts, as other readers take it; the year
    // comes from the best of its sources that says something.
    if (r == Id3v2Rows::kYear) {
      if (rank >= yearRank || Id3v2FieldLacks(r, value->text)) continue;
      yearRank = rank;
    } else if (chosen[r] >= 0) {
      continue;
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

int32_t Id3v2FieldNumber(int row, std::u16string_view text) {
  return row == Id3v2Rows::kYear ? YearOfText(text) : LeadingDecimal(text);
}

bool Id3v2FieldLacks(int row, std::u16string_view text) {
  if (text.empty()) return true;
  return Id3v2Rows::IsNumber(row) && Id3v2FieldNumber(row, text) == 0;
}

bool Id3v2FieldsEqual(int row, std::u16string_view a, std::u16string_view b) {
  if (Id3v2Rows::IsNumber(row)) return Id3v2FieldNumber(row, a) == Id3v2FieldNumber(row, b);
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
