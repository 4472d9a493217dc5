// One object of an ASF header. Every object keeps the bytes it was read
// from and writes them back unchanged unless its fields were edited, so
// objects we do not manage (and unedited ones we do) survive byte for byte.
#pragma once
#include <memory>

#include "asf_buffer.h"
#include "asf_reader.h"

namespace vlm::asf {

class AsfObject {
 public:
  // An object read from a file.
  explicit AsfObject(const ObjectSpan& span) : id_(span.id), stored_(span.bytes, span.bytes + span.size) {}
  // A new object, rendered from its fields.
  explicit AsfObject(const AsfGuid& id) : id_(id), changed_(true) {}
  virtual ~AsfObject() = default;
  AsfObject(const AsfObject&) = delete;
  AsfObject& operator=(const AsfObject&) = delete;

  const AsfGuid& id() const { return id_; }
  // False when the stored bytes held more than the parser understood; such
  // an object can be kept but not rebuilt from its fields.
  bool wellFormed() const { return wellFormed_; }
  virtual bool changed() const { return changed_; }
  virtual bool renderable() const { return !changed() || wellFormed_; }

  // Appends the object: its stored bytes, or its fields when edited.
  void Render(Bytes& out) const {
    if (!changed()) {
      out.insert(out.end(), stored_.begin(), stored_.end());
      return;
    }
    AsfBuffer buffer(out);
    RenderFields(buffer);
  }

 protected:
  virtual void RenderFields(AsfBuffer& out) const { out.PutBytes(stored_); }
  void MarkChanged() { changed_ = true; }
  void MarkMalformed() { wellFormed_ = false; }
  // For objects whose every field was just replaced: nothing of the stored bytes is left to lose.
  void MarkRebuilt() {
    wellFormed_ = true;
    changed_ = true;
  }
  const Bytes& stored() const { return stored_; }

 private:
  AsfGuid id_;
  Bytes stored_;
  bool changed_ = false;
  bool wellFormed_ = true;
};

// An object this module only carries along.
class RawObject final : public AsfObject {
 public:
  explicit RawObject(const ObjectSpan& span) : AsfObject(span) {}
};

}  // namespace vlm::asf
