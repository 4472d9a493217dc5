/*
 * Splits the extension's data into child objects it owns, and rebuilds it by rendering them in
 * their original order. Tag edits reach the Metadata children through pointers, so the changed and
 * renderable states are gathered from the children on each call.
 */
#include "header_extension_object.h"

#include "asf_limits.h"

namespace vlm::asf {
namespace {
// 24 bytes of object header, 16 of GUID, 2 of WORD and 4 of data size.
constexpr size_t kExtensionFixedSize = 46;
}

HeaderExtensionObject::HeaderExtensionObject(const ObjectSpan& span) : AsfObject(span) {
  AsfReader r = span.body();
  uint32_t dataSize = 0;
  if (!r.ReadGuid(&reserved1_) || !r.ReadU16(&reserved2_) || !r.ReadU32(&dataSize)) {
    MarkMalformed();
    return;
  }
  // Children are bounded by the object's own size, not only by the data size field.
  if ((uint64_t)dataSize + kExtensionFixedSize != span.size) MarkMalformed();
  AsfReader data = r;
  ObjectSpan child;
  while (!data.atEnd()) {
    if (children_.size() >= kMaxExtensionObjects || !NextObject(data, &child)) {
      MarkMalformed();
      return;
    }
    // metadataObjects repeats this test before its static_cast, so the two conditions must stay
    // alike.
    if (child.id == kMetadata || child.id == kMetadataLibrary)
      children_.push_back(std::make_unique<MetadataObject>(child));
    else
      children_.push_back(std::make_unique<RawObject>(child));
  }
}

// The pointers are borrowed and last only as long as this object.
std::vector<MetadataObject*> HeaderExtensionObject::metadataObjects() const {
  std::vector<MetadataObject*> out;
  for (const auto& c : children_)
    if (c->id() == kMetadata || c->id() == kMetadataLibrary) out.push_back(static_cast<MetadataObject*>(c.get()));
  return out;
}

// One child that cannot be rendered blocks the whole extension.
bool HeaderExtensionObject::renderable() const {
  if (!AsfObject::renderable()) return false;
  for (const auto& c : children_)
    if (!c->renderable()) return false;
  return true;
}

bool HeaderExtensionObject::changed() const {
  if (AsfObject::changed()) return true;
  for (const auto& c : children_)
    if (c->changed()) return true;
  return false;
}

void HeaderExtensionObject::RenderFields(AsfBuffer& out) const {
  size_t start = out.BeginObject(id());
  out.PutGuid(reserved1_);
  out.PutU16(reserved2_);
  // Rendered apart first, since their total size is written ahead of them.
  Bytes children;
  for (const auto& c : children_) c->Render(children);
  out.PutU32((uint32_t)children.size());
  out.PutBytes(children);
  out.EndObject(start);
}

}  // namespace vlm::asf
