// The Header Object: every object before the Data Object. Its children are
// walked by their sizes, never by the stored count, which some writers get
// wrong (files with markers from a common encoder count one object too few).
#pragma once
#include <memory>
#include <vector>

#include "asf_object.h"
#include "attribute_list_object.h"
#include "codec_list_object.h"
#include "content_description_object.h"
#include "file_properties_object.h"
#include "header_extension_object.h"
#include "marker_object.h"
#include "stream_bitrate_object.h"
#include "stream_properties_object.h"

namespace vlm::asf {

class AsfHeader {
 public:
  // Parses the bytes of a whole Header Object; nothing when they are not one
  // or a child does not fit.
  static std::unique_ptr<AsfHeader> Parse(const uint8_t* data, size_t size);

  FilePropertiesObject* fileProperties() const { return Find<FilePropertiesObject>(kFileProperties); }
  ContentDescriptionObject* contentDescription() const { return Find<ContentDescriptionObject>(kContentDescription); }
  ExtendedContentDescriptionObject* extendedContentDescription() const {
    return Find<ExtendedContentDescriptionObject>(kExtendedContentDescription);
  }
  MarkerObject* marker() const { return Find<MarkerObject>(kMarker); }
  HeaderExtensionObject* headerExtension() const { return Find<HeaderExtensionObject>(kHeaderExtension); }
  CodecListObject* codecList() const { return Find<CodecListObject>(kCodecList); }
  StreamBitrateObject* streamBitrate() const { return Find<StreamBitrateObject>(kStreamBitrateProperties); }
  // The first stream whose WAVEFORMATEX could be read.
  const StreamPropertiesObject* firstAudioStream() const;
  bool encrypted() const;

  // Each attribute object, the Extended Content Description first.
  std::vector<AttributeListObject*> attributeObjects() const;

  // Adds a new object at the end, or removes every object of its kind.
  template <class T>
  T* Add(std::unique_ptr<T> object) {
    T* p = object.get();
    children_.push_back(std::move(object));
    restructured_ = true;
    return p;
  }
  void Remove(const AsfGuid& id);
  // True once an object was edited, added or removed since parsing.
  bool edited() const;

  // Drops the Padding Objects among the children; AddPadding then gives the
  // header one of the given size (at least 24 bytes) at its end.
  void RemovePadding() { Remove(kPadding); }
  void AddPadding(size_t bytes);

  // False when an edited object cannot be rebuilt (its stored bytes were
  // malformed); the header must then not be written.
  bool renderable() const;
  // The Header Object with the real number of children.
  Bytes Render() const;

 private:
  template <class T>
  T* Find(const AsfGuid& id) const {
    for (const auto& c : children_)
      if (c->id() == id) return static_cast<T*>(c.get());
    return nullptr;
  }
  uint8_t reserved1_ = 1;
  uint8_t reserved2_ = 2;
  bool restructured_ = false;
  std::vector<std::unique_ptr<AsfObject>> children_;
};

}  // namespace vlm::asf
