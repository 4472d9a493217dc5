#include "wma_fields.h"

#include <array>
#include <string>

#include "asf_text.h"
#include "vlm/bstr.h"
#include "vlm/leading_decimal.h"
#include "vlm/year_text.h"

namespace vlm::asf {
namespace {

constexpr int kNoContentField = -1;
// The legacy 0-based track attribute; WM/TrackNumber is 1-based.
constexpr std::u16string_view kZeroBasedTrack = u"WM/Track";

struct FieldRule {
  int contentField;                              // its Content Description field, if any
  std::u16string_view primary;                   // attribute written when there is no such field
  std::array<std::u16string_view, 2> copies;     // other names other writers store the same value under
  std::array<std::u16string_view, 2> fallbacks;  // read only when nothing else holds the tag
  enum class Number { kNone, kYear, kLeading } number;  // how a numeric value reads
};

// Content Description fields come first; ffmpeg also copies them into the
// Extended Content Description (lowercase "title", "Author", ...), and keeps
// "date", "album" and the like under their generic names.
const FieldRule kRules[kFieldCount] = {
    /* Album */ {kNoContentField, u"WM/AlbumTitle", {u"album"}, {}, FieldRule::Number::kNone},
    /* Artist */ {kCdAuthor, {}, {u"Author", u"artist"}, {}, FieldRule::Number::kNone},
    /* Comments */ {kCdDescription, {}, {u"Description", u"comment"}, {}, FieldRule::Number::kNone},
    /* Copyright */ {kCdCopyright, {}, {u"Copyright"}, {}, FieldRule::Number::kNone},
    /* Genre */ {kNoContentField, u"WM/Genre", {u"genre"}, {u"WM/GenreID"}, FieldRule::Number::kNone},
    /* Title */ {kCdTitle, {}, {u"Title"}, {}, FieldRule::Number::kNone},
    /* Year */ {kNoContentField, u"WM/Year", {u"date", u"year"}, {}, FieldRule::Number::kYear},
    /* URL */ {kNoContentField, u"WM/AuthorURL", {}, {u"WM/PromotionURL"}, FieldRule::Number::kNone},
    /* Track */ {kNoContentField, u"WM/TrackNumber", {u"track"}, {kZeroBasedTrack}, FieldRule::Number::kLeading},
    /* EncodedBy */ {kNoContentField, u"WM/EncodedBy", {u"encoded_by"}, {u"WM/ToolName"}, FieldRule::Number::kNone},
    /* Composer */ {kNoContentField, u"WM/Composer", {u"composer"}, {}, FieldRule::Number::kNone},
    /* OriginalArtist */ {kNoContentField, u"WM/OriginalArtist", {}, {}, FieldRule::Number::kNone},
};

std::u16string Decimal(int64_t n) {
  std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

std::optional<std::u16string> FindText(const AsfHeader& header, std::u16string_view name) {
  for (const AttributeListObject* object : header.attributeObjects())
    if (const AsfAttribute* a = object->Find(name))
      if (std::optional<std::u16string> text = a->Text()) return text;
  return std::nullopt;
}

// Each name written on a change: the primary one and its copies.
template <class F>
void ForEachWrittenName(const FieldRule& rule, F f) {
  if (!rule.primary.empty()) f(rule.primary);
  for (std::u16string_view name : rule.copies)
    if (!name.empty()) f(name);
}

bool SameValue(const FieldRule& rule, std::u16string_view a, std::u16string_view b) {
  switch (rule.number) {
    case FieldRule::Number::kYear: return YearOfText(a) == YearOfText(b);
    case FieldRule::Number::kLeading: return LeadingDecimal(a) == LeadingDecimal(b);
    case FieldRule::Number::kNone: break;
  }
  return a == b;
}

ExtendedContentDescriptionObject& EnsureExtendedContentDescription(AsfHeader& header) {
  if (auto* ecd = header.extendedContentDescription()) return *ecd;
  return *header.Add(std::make_unique<ExtendedContentDescriptionObject>());
}

// WM/Track follows WM/TrackNumber, one lower, wherever a file has it.
void UpdateZeroBasedTrack(AsfHeader& header, std::u16string_view value) {
  LONG track = LeadingDecimal(value);
  for (AttributeListObject* object : header.attributeObjects()) {
    if (!object->Has(kZeroBasedTrack)) continue;
    if (track >= 1)
      object->SetText(kZeroBasedTrack, Decimal((int64_t)track - 1));
    else
      object->Remove(kZeroBasedTrack);
  }
}

}  // namespace

std::u16string ReadField(const AsfHeader& header, WmaField field) {
  const FieldRule& rule = kRules[field];
  if (rule.contentField != kNoContentField)
    if (const ContentDescriptionObject* cd = header.contentDescription())
      if (const std::u16string& text = cd->field((ContentField)rule.contentField); !text.empty()) return text;
  std::optional<std::u16string> text;
  ForEachWrittenName(rule, [&](std::u16string_view name) {
    if (!text) text = FindText(header, name);
  });
  if (text) return *text;
  for (std::u16string_view name : rule.fallbacks) {
    if (name.empty()) continue;
    std::optional<std::u16string> found = FindText(header, name);
    if (!found) continue;
    if (name != kZeroBasedTrack) return *found;
    // Only a number counts from 0; other text is no track at all.
    if (!found->empty() && (*found)[0] >= u'0' && (*found)[0] <= u'9') return Decimal((int64_t)LeadingDecimal(*found) + 1);
  }
  return {};
}

void WriteField(AsfHeader& header, WmaField field, std::u16string_view value) {
  const FieldRule& rule = kRules[field];
  value = UpToZero(value);
  if (SameValue(rule, ReadField(header, field), value)) return;

  if (rule.contentField != kNoContentField) {
    ContentDescriptionObject* cd = header.contentDescription();
    if (!cd && !value.empty()) cd = header.Add(std::make_unique<ContentDescriptionObject>());
    if (cd) cd->SetField((ContentField)rule.contentField, value);
  }
  bool primaryFound = false;
  ForEachWrittenName(rule, [&](std::u16string_view name) {
    for (AttributeListObject* object : header.attributeObjects()) {
      size_t n = value.empty() ? object->Remove(name) : object->SetText(name, value);
      if (name == rule.primary && n) primaryFound = true;
    }
  });
  if (field == kTrack) UpdateZeroBasedTrack(header, value);
  if (rule.primary.empty()) return;
  // A new value goes to its standard place; an emptied one must also hide a
  // value that would otherwise be read from a fallback name.
  if (value.empty()) {
    if (!ReadField(header, field).empty()) EnsureExtendedContentDescription(header).AddText(rule.primary, value);
  } else if (!primaryFound) {
    EnsureExtendedContentDescription(header).AddText(rule.primary, value);
  }
}

}  // namespace vlm::asf
