#include "codec_list_object.h"

#include "asf_text.h"

namespace vlm::asf {
namespace {

constexpr uint16_t kAudioCodec = 2;

// A string whose WORD length counts WCHARs.
bool ReadCountedText(AsfReader& r, std::u16string* text) {
  uint16_t units = 0;
  const uint8_t* bytes = nullptr;
  if (!r.ReadU16(&units) || !r.ReadBytes(2 * (size_t)units, &bytes)) return false;
  *text = DecodeUtf16(bytes, 2 * (size_t)units);
  return true;
}

}  // namespace

CodecListObject::CodecListObject(const ObjectSpan& span) : AsfObject(span) {
  AsfReader r = span.body();
  AsfGuid reserved;
  uint32_t count = 0;
  if (!r.ReadGuid(&reserved) || !r.ReadU32(&count)) {
    MarkMalformed();
    return;
  }
  // Every entry takes at least 8 bytes, so the walk ends with the object.
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t type = 0, infoLength = 0;
    std::u16string name, description;
    if (!r.ReadU16(&type) || !ReadCountedText(r, &name) || !ReadCountedText(r, &description) ||
        !r.ReadU16(&infoLength) || !r.Skip(infoLength)) {
      MarkMalformed();
      return;
    }
    if (type == kAudioCodec && !audioName_) {
      audioName_ = std::move(name);
      audioDescription_ = std::move(description);
    }
  }
}

}  // namespace vlm::asf
