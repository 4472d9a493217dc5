/*
 * Reads the fields in stored order, and writes the object as its stored bytes with the file size
 * patched in.
 */
#include "file_properties_object.h"

namespace vlm::asf {
namespace {
// Counted from the object's start: 24 bytes of object header, then the 16-byte file ID.
constexpr size_t kFileSizeOffset = 40;
}

FilePropertiesObject::FilePropertiesObject(const ObjectSpan& span) : AsfObject(span) {
  AsfReader r = span.body();
  AsfGuid fileId;
  uint64_t creation = 0, packets = 0, sendDuration = 0;
  uint32_t minPacket = 0, maxPacket = 0;
  if (!r.ReadGuid(&fileId) || !r.ReadU64(&fileSize_) || !r.ReadU64(&creation) || !r.ReadU64(&packets) ||
      !r.ReadU64(&playDuration_) || !r.ReadU64(&sendDuration) || !r.ReadU64(&preroll_) || !r.ReadU32(&flags_) ||
      !r.ReadU32(&minPacket) || !r.ReadU32(&maxPacket) || !r.ReadU32(&maxBitrate_))
    MarkMalformed();
}

void FilePropertiesObject::SetFileSize(uint64_t size) {
  // Setting the same size must not mark the object, or an unedited header would count as changed.
  if (size == fileSize_) return;
  fileSize_ = size;
  MarkChanged();
}

void FilePropertiesObject::RenderFields(AsfBuffer& out) const {
  // Only a well-formed object (at least 104 bytes) is ever rendered from its fields.
  size_t start = out.size();
  out.PutBytes(stored());
  out.PatchU64(start + kFileSizeOffset, fileSize_);
}

}  // namespace vlm::asf
