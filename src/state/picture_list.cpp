/*
 * Keeps the pictures and the number of the current one, and fetches a picture's bytes only on
 * request. Readers append through AddRead, while Add, Edit, ReplaceData and Remove mark the list
 * as changed; Clear drops that mark along with the pictures. An index i counts from 0 and is not
 * checked, whereas current_ counts from 1.
 */
#include "state/picture_list.h"

namespace vlm {

void PictureList::AddRead(Picture p) {
  pictures_.push_back(std::move(p));
  if (!current_) current_ = 1;
}

bool PictureList::Add(Picture p, PictureBytes data) {
  if (data.size() > kMaxPictureBytes) return false;
  p.size = data.size();
  p.load = nullptr;
  p.given = std::move(data);
  pictures_.push_back(std::move(p));
  current_ = pictures_.size();
  changed_ = true;
  return true;
}

bool PictureList::Select(size_t number) {
  if (number < 1 || number > pictures_.size()) return false;
  current_ = number;
  return true;
}

bool PictureList::ReplaceData(size_t i, PictureBytes data) {
  if (data.size() > kMaxPictureBytes) return false;
  Picture& p = Edit(i);
  p.size = data.size();
  p.load = nullptr;
  p.given = std::move(data);
  return true;
}

void PictureList::Remove(size_t i) {
  pictures_.erase(pictures_.begin() + (std::ptrdiff_t)i);
  if (current_ > pictures_.size()) current_ = pictures_.size();
  changed_ = true;
}

void PictureList::Clear() {
  pictures_.clear();
  current_ = 0;
  changed_ = false;
}

PictureList::DataRefused PictureList::Data(size_t i, PictureBytes* out) const {
  const Picture& p = pictures_[i];
  // The stated size is tested first, so an oversized picture is refused without calling its
  // loader.
  if (p.size > kMaxPictureBytes) return DataRefused::TooLarge;
  if (p.given) {
    *out = *p.given;
    return DataRefused::None;
  }
  std::optional<PictureBytes> loaded = p.load ? p.load() : std::nullopt;
  // The loaded bytes are measured again, as they may differ from the stated size.
  if (!loaded || loaded->size() > kMaxPictureBytes) return DataRefused::Unreadable;
  *out = std::move(*loaded);
  return DataRefused::None;
}

}  // namespace vlm
