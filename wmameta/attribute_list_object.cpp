/*
 * Reads, edits and writes lists of named values in two record layouts. Each constructor hands
 * ParseRecords a function for its own field order, the editing methods then work on attributes_
 * whatever the layout, and RenderFields writes the same order back. Names may repeat and list
 * order is kept. An edit marks the object changed only if it altered the list or set a value.
 */
#include "attribute_list_object.h"

#include "asf_limits.h"
#include "asf_text.h"

namespace vlm::asf {
namespace {

// Clears *ok on failure but does not set it on success, so the caller must pass a flag that is
// already true.
std::u16string ReadName(AsfReader& r, size_t byteLength, bool* ok) {
  const uint8_t* bytes = nullptr;
  if (!r.ReadBytes(byteLength, &bytes)) {
    *ok = false;
    return {};
  }
  return DecodeUtf16(bytes, byteLength);
}

bool ReadValue(AsfReader& r, size_t length, Bytes* value) {
  const uint8_t* bytes = nullptr;
  // The read comes before the copy, so a length the reader refuses allocates nothing.
  if (!r.ReadBytes(length, &bytes)) return false;
  value->assign(bytes, bytes + length);
  return true;
}

// The name as stored: its characters and a terminator, within a WORD length.
std::u16string_view StoredName(const AsfAttribute& a) { return FitUnits(a.name, kMaxWordLengthUnits); }

}  // namespace

const AsfAttribute* AttributeListObject::Find(std::u16string_view name) const {
  for (const AsfAttribute& a : attributes_)
    if (SameName(a.name, name)) return &a;
  return nullptr;
}

// Adds nothing when the name is absent: it returns 0 and leaves the object unmarked, and a caller
// that wants the value stored must use AddText.
size_t AttributeListObject::SetText(std::u16string_view name, std::u16string_view text) {
  size_t n = 0;
  for (AsfAttribute& a : attributes_)
    if (SameName(a.name, name)) {
      a.SetText(text);
      ++n;
    }
  if (n) MarkChanged();
  return n;
}

size_t AttributeListObject::Remove(std::u16string_view name) {
  size_t before = attributes_.size();
  std::erase_if(attributes_, [&](const AsfAttribute& a) { return SameName(a.name, name); });
  size_t n = before - attributes_.size();
  if (n) MarkChanged();
  return n;
}

// Does not look for an existing value, so a second call with the same name makes a duplicate, and
// Find goes on returning the earlier one.
void AttributeListObject::AddText(std::u16string_view name, std::u16string_view text) {
  AsfAttribute a;
  a.name = std::u16string(name);
  a.SetText(text);
  attributes_.push_back(std::move(a));
  MarkChanged();
}

void AttributeListObject::ParseRecords(const ObjectSpan& span, bool (*readRecord)(AsfReader&, AsfAttribute*)) {
  AsfReader r = span.body();
  uint16_t count = 0;
  bool ok = r.ReadU16(&count);
  for (uint16_t i = 0; ok && i < count; ++i) {
    AsfAttribute a;
    // The limit is tested before the record is read, and a failed record is not appended: if the
    // second of three fails, one attribute is kept and the loop ends.
    ok = attributes_.size() < kMaxAttributes && readRecord(r, &a);
    if (ok) attributes_.push_back(std::move(a));
  }
  if (!ok || !r.atEnd()) MarkMalformed();
}

ExtendedContentDescriptionObject::ExtendedContentDescriptionObject(const ObjectSpan& span) : AttributeListObject(span) {
  // Here the name's bytes come straight after their length, ahead of the type.
  ParseRecords(span, [](AsfReader& r, AsfAttribute* a) {
    uint16_t nameLength = 0, valueLength = 0;
    bool ok = r.ReadU16(&nameLength);
    if (ok) a->name = ReadName(r, nameLength, &ok);
    return ok && r.ReadU16(&a->type) && r.ReadU16(&valueLength) && ReadValue(r, valueLength, &a->value);
  });
}

void ExtendedContentDescriptionObject::RenderFields(AsfBuffer& out) const {
  size_t start = out.BeginObject(id());
  out.PutU16((uint16_t)attributes_.size());
  for (const AsfAttribute& a : attributes_) {
    std::u16string_view name = StoredName(a);
    // The length counts bytes with the terminator: "abc" gives 2 * 3 + 2 = 8. It is worked out
    // from the shortened name, so length and text agree even if the name was cut.
    out.PutU16((uint16_t)(2 * name.size() + 2));
    out.PutUtf16(name);
    out.PutU16(0);
    // Values come from a WORD length or from SetText, which keeps them within one.
    out.PutU16(a.type);
    out.PutU16((uint16_t)a.value.size());
    out.PutBytes(a.value);
  }
  out.EndObject(start);
}

MetadataObject::MetadataObject(const ObjectSpan& span) : AttributeListObject(span) {
  ParseRecords(span, [](AsfReader& r, AsfAttribute* a) {
    uint16_t nameLength = 0;
    uint32_t dataLength = 0;
    bool ok = r.ReadU16(&a->language) && r.ReadU16(&a->stream) && r.ReadU16(&nameLength) && r.ReadU16(&a->type) &&
              r.ReadU32(&dataLength);
    // The name's length was read before the type and data length, but its bytes only start here,
    // so the length is held until now.
    if (ok) a->name = ReadName(r, nameLength, &ok);
    return ok && ReadValue(r, dataLength, &a->value);
  });
}

void MetadataObject::RenderFields(AsfBuffer& out) const {
  size_t start = out.BeginObject(id());
  out.PutU16((uint16_t)attributes_.size());
  for (const AsfAttribute& a : attributes_) {
    std::u16string_view name = StoredName(a);
    out.PutU16(a.language);
    out.PutU16(a.stream);
    out.PutU16((uint16_t)(2 * name.size() + 2));
    out.PutU16(a.type);
    // The data length is a DWORD in this layout and precedes the name, while the data itself
    // follows the name's terminator.
    out.PutU32((uint32_t)a.value.size());
    out.PutUtf16(name);
    out.PutU16(0);
    out.PutBytes(a.value);
  }
  out.EndObject(start);
}

}  // namespace vlm::asf
