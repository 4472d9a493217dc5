/*
 * Holds the five texts in memory between parsing and rendering, indexed by ContentField in stored
 * order. The parser stops at the first length or text that does not fit, keeping the fields
 * decoded so far and marking the object malformed. RenderFields builds the whole object anew from
 * those texts.
 */
#include "content_description_object.h"

#include "asf_limits.h"
#include "asf_text.h"
#include "vlm/bstr.h"

namespace vlm::asf {

ContentDescriptionObject::ContentDescriptionObject(const ObjectSpan& span) : AsfObject(span) {
  AsfReader r = span.body();
  uint16_t lengths[kCdFieldCount] = {};
  // The five lengths stand together ahead of the first text.
  for (uint16_t& length : lengths)
    if (!r.ReadU16(&length)) {
      MarkMalformed();
      return;
    }
  for (int f = 0; f < kCdFieldCount; ++f) {
    const uint8_t* bytes = nullptr;
    if (!r.ReadBytes(lengths[f], &bytes)) {
      MarkMalformed();
      return;
    }
    fields_[f] = DecodeUtf16(bytes, lengths[f]);
  }
  if (!r.atEnd()) MarkMalformed();
}

void ContentDescriptionObject::SetField(ContentField f, std::u16string_view text) {
  fields_[f] = std::u16string(FitUnits(UpToZero(text), kMaxWordLengthUnits));
  MarkChanged();
}

bool ContentDescriptionObject::empty() const {
  for (const std::u16string& s : fields_)
    if (!s.empty()) return false;
  return true;
}

void ContentDescriptionObject::RenderFields(AsfBuffer& out) const {
  size_t start = out.BeginObject(id());
  // The byte length includes the terminator: "Abc" gives 2 * 3 + 2 = 8. An empty field gets 0 and
  // no terminator below.
  for (const std::u16string& s : fields_) out.PutU16(s.empty() ? 0 : (uint16_t)(2 * s.size() + 2));
  for (const std::u16string& s : fields_) {
    if (s.empty()) continue;
    out.PutUtf16(s);
    out.PutU16(0);
  }
  out.EndObject(start);
}

}  // namespace vlm::asf
