/*
 * Parses a marker table into a vector and renders it again from that vector. An entry that does
 * not fit ends the parse and marks the object malformed, with the earlier entries kept. SetMarkers
 * swaps in a whole new list but leaves the table's name as it was read.
 */
#include "marker_object.h"

#include "asf_limits.h"
#include "asf_text.h"
#include "vlm/bstr.h"

namespace vlm::asf {
namespace {

// Entry Length is a WORD counting 12 fixed bytes and the description.
constexpr size_t kMaxDescriptionUnits = (0xFFFF - 12) / 2 - 1;

}  // namespace

MarkerObject::MarkerObject(const ObjectSpan& span) : AsfObject(span) {
  AsfReader r = span.body();
  AsfGuid reserved;
  uint32_t count = 0;
  uint16_t reserved2 = 0, nameLength = 0;
  const uint8_t* name = nullptr;
  if (!r.ReadGuid(&reserved) || !r.ReadU32(&count) || !r.ReadU16(&reserved2) || !r.ReadU16(&nameLength) ||
      !r.ReadBytes(nameLength, &name)) {
    MarkMalformed();
    return;
  }
  // This length counts bytes, while an entry's description length counts 2-byte units.
  tableName_ = DecodeUtf16(name, nameLength);
  // Nothing is reserved from count: an entry takes at least 30 bytes, so an inflated count fails
  // once the data runs out.
  for (uint32_t i = 0; i < count; ++i) {
    AsfMarker m;
    uint16_t entryLength = 0;
    uint32_t descriptionUnits = 0;
    const uint8_t* description = nullptr;
    // The next entry starts where this description ends. Comparing with half the remaining bytes
    // comes before doubling, which could wrap where size_t has 32 bits.
    if (!r.ReadU64(&m.offset) || !r.ReadU64(&m.presentationTime) || !r.ReadU16(&entryLength) ||
        !r.ReadU32(&m.sendTime) || !r.ReadU32(&m.flags) || !r.ReadU32(&descriptionUnits) ||
        descriptionUnits > r.remaining() / 2 || !r.ReadBytes(2 * (size_t)descriptionUnits, &description)) {
      MarkMalformed();
      return;
    }
    m.description = DecodeUtf16(description, 2 * (size_t)descriptionUnits);
    markers_.push_back(std::move(m));
  }
  if (!r.atEnd()) MarkMalformed();
}

void MarkerObject::SetMarkers(std::vector<AsfMarker> markers) {
  markers_ = std::move(markers);
  for (AsfMarker& m : markers_) m.description = std::u16string(FitUnits(UpToZero(m.description), kMaxDescriptionUnits));
  // The new list replaces the whole table, including what could not be read.
  MarkRebuilt();
}

void MarkerObject::RenderFields(AsfBuffer& out) const {
  size_t start = out.BeginObject(id());
  out.PutGuid(kMarkerReserved);
  out.PutU32((uint32_t)markers_.size());
  out.PutU16(0);
  std::u16string_view name = FitUnits(tableName_, kMaxWordLengthUnits);
  out.PutU16(name.empty() ? 0 : (uint16_t)(2 * name.size() + 2));
  if (!name.empty()) {
    out.PutUtf16(name);
    out.PutU16(0);
  }
  for (const AsfMarker& m : markers_) {
    uint32_t units = (uint32_t)m.description.size() + 1;
    out.PutU64(m.offset);
    out.PutU64(m.presentationTime);
    // The 12 bytes are send time, flags and description length. A 3-unit description makes units 4
    // and this 20; the longest that SetMarkers lets through, 32760 units, makes 65534, which still
    // fits the WORD.
    out.PutU16((uint16_t)(12 + 2 * units));
    out.PutU32(m.sendTime);
    out.PutU32(m.flags);
    out.PutU32(units);
    out.PutUtf16(m.description);
    out.PutU16(0);
  }
  out.EndObject(start);
}

}  // namespace vlm::asf
