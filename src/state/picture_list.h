// The pictures a file holds (cover art and the like), as a list the host
// reads and edits. A picture read from a file carries only its description
// and a way to load its bytes: no picture's data is in memory until a host
// asks for it, and a picture past kMaxPictureBytes is listed but its data is
// never loaded.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vlm {

constexpr uint64_t kMaxPictureBytes = 16u << 20;

using PictureBytes = std::vector<uint8_t>;

struct Picture {
  int32_t type = 3;          // the ID3v2 picture types: 3 the front cover
  std::string mime;          // UTF-8, as every text of the map
  std::string description;
  uint32_t width = 0;        // 0 where the format does not store it
  uint32_t height = 0;
  uint64_t size = 0;         // bytes of the data
  // Where the data comes from: the file, read when asked (nothing when the
  // file no longer holds it), or the bytes a host gave.
  std::function<std::optional<PictureBytes>()> load;
  std::optional<PictureBytes> given;
};

class PictureList {
 public:
  enum class DataRefused { None, TooLarge, Unreadable };

  size_t size() const { return pictures_.size(); }
  const Picture& at(size_t i) const { return pictures_[i]; }
  // A host's change of a picture's description (type, MIME, text, size).
  Picture& Edit(size_t i) {
    changed_ = true;
    return pictures_[i];
  }
  // A picture as a reader found it; the list stays unchanged.
  void AddRead(Picture p);
  // A host's new picture (then the current one), or new bytes for one;
  // false when the bytes are past the limit.
  bool Add(Picture p, PictureBytes data);
  bool ReplaceData(size_t i, PictureBytes data);
  // The one after it (or the last) becomes current.
  void Remove(size_t i);
  void Clear();

  // The picture the host addresses, from 1; 0 when the list is empty. A
  // read makes the first one current.
  size_t current() const { return current_; }
  bool Select(size_t number);

  // The bytes of picture i, loaded now; the reason when they are refused.
  DataRefused Data(size_t i, PictureBytes* out) const;

  // Whether a host has changed the list since the last read.
  bool changed() const { return changed_; }

 private:
  std::vector<Picture> pictures_;
  size_t current_ = 0;
  bool changed_ = false;
};

}  // namespace vlm
