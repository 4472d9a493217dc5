/*
 * Turns the bytes of a Header Object into a list of typed child objects and renders that list
 * back. Parse picks a class for each child by its GUID, and the lookups later cast on the strength
 * of that same GUID. Editing happens in the children or by adding and removing them, and edited()
 * combines both kinds of change. Render writes the children in list order, so untouched ones keep
 * their place and their bytes.
 */
#include "asf_header.h"

#include <algorithm>

#include "asf_limits.h"
#include "padding_object.h"

namespace vlm::asf {
namespace {

// The class chosen for a GUID must match the one AsfHeader's lookups cast to, since they use
// static_cast without a further check. A new managed type needs both a line here and a matching
// accessor; any other GUID is carried along as a RawObject.
std::unique_ptr<AsfObject> ParseChild(const ObjectSpan& span) {
  const AsfGuid& id = span.id;
  if (id == kFileProperties) return std::make_unique<FilePropertiesObject>(span);
  if (id == kStreamProperties) return std::make_unique<StreamPropertiesObject>(span);
  if (id == kContentDescription) return std::make_unique<ContentDescriptionObject>(span);
  if (id == kExtendedContentDescription) return std::make_unique<ExtendedContentDescriptionObject>(span);
  if (id == kMarker) return std::make_unique<MarkerObject>(span);
  if (id == kHeaderExtension) return std::make_unique<HeaderExtensionObject>(span);
  if (id == kCodecList) return std::make_unique<CodecListObject>(span);
  if (id == kStreamBitrateProperties) return std::make_unique<StreamBitrateObject>(span);
  return std::make_unique<RawObject>(span);
}

}  // namespace

std::unique_ptr<AsfHeader> AsfHeader::Parse(const uint8_t* data, size_t size) {
  AsfReader top(data, size);
  ObjectSpan header;
  // The object must fill the buffer exactly; trailing bytes are refused as well as missing ones.
  if (!NextObject(top, &header) || header.id != kHeaderObject || header.size != size) return nullptr;
  AsfReader r = header.body();
  // Read only to move past the field; the loop below runs to the end of the body instead.
  uint32_t storedCount = 0;
  auto parsed = std::make_unique<AsfHeader>();
  if (!r.ReadU32(&storedCount) || !r.ReadU8(&parsed->reserved1_) || !r.ReadU8(&parsed->reserved2_)) return nullptr;
  ObjectSpan child;
  while (!r.atEnd()) {
    // Fewer than 24 leftover bytes also make NextObject fail, so the whole header is rejected and
    // not cut short.
    if (parsed->children_.size() >= kMaxHeaderObjects || !NextObject(r, &child)) return nullptr;
    parsed->children_.push_back(ParseChild(child));
  }
  return parsed;
}

const StreamPropertiesObject* AsfHeader::firstAudioStream() const {
  for (const auto& c : children_)
    if (c->id() == kStreamProperties) {
      auto* s = static_cast<const StreamPropertiesObject*>(c.get());
      if (s->isAudio()) return s;
    }
  return nullptr;
}

bool AsfHeader::encrypted() const {
  for (const auto& c : children_)
    if (c->id() == kContentEncryption || c->id() == kExtendedContentEncryption) return true;
  return false;
}

// The pointers stay owned by the header and dangle once Remove drops their object.
std::vector<AttributeListObject*> AsfHeader::attributeObjects() const {
  std::vector<AttributeListObject*> out;
  if (auto* ecd = extendedContentDescription()) out.push_back(ecd);
  if (auto* he = headerExtension())
    for (MetadataObject* m : he->metadataObjects()) out.push_back(m);
  return out;
}

void AsfHeader::Remove(const AsfGuid& id) {
  // Removing a kind that is absent leaves edited() as it was.
  if (std::erase_if(children_, [&](const std::unique_ptr<AsfObject>& c) { return c->id() == id; }) != 0)
    restructured_ = true;
}

bool AsfHeader::edited() const {
  return restructured_ || std::any_of(children_.begin(), children_.end(), [](const auto& c) { return c->changed(); });
}

void AsfHeader::AddPadding(size_t bytes) { Add(std::make_unique<PaddingObject>(bytes)); }

bool AsfHeader::renderable() const {
  return std::all_of(children_.begin(), children_.end(), [](const auto& c) { return c->renderable(); });
}

Bytes AsfHeader::Render() const {
  Bytes out;
  AsfBuffer buffer(out);
  size_t start = buffer.BeginObject(kHeaderObject);
  // The count is taken from the list, so it is right after any Add or Remove, whatever the file
  // had stored.
  buffer.PutU32((uint32_t)children_.size());
  buffer.PutU8(reserved1_);
  buffer.PutU8(reserved2_);
  // The children append to the same vector that buffer refers to, so EndObject must come after
  // them to measure the full size.
  for (const auto& c : children_) c->Render(out);
  buffer.EndObject(start);
  return out;
}

}  // namespace vlm::asf
