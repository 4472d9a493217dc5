// File Properties: the whole file's size, play duration and preroll. Kept
// as stored except for the file size, which a writer sets to the new length
// (readers trust the stored duration only when that size matches the file).
#pragma once
#include "asf_object.h"

namespace vlm::asf {

class FilePropertiesObject final : public AsfObject {
 public:
  explicit FilePropertiesObject(const ObjectSpan& span);

  uint64_t fileSize() const { return fileSize_; }
  uint64_t playDuration() const { return playDuration_; }  // 100-ns, preroll included
  uint64_t preroll() const { return preroll_; }            // ms
  bool broadcast() const { return (flags_ & 1) != 0; }
  uint32_t maxBitrate() const { return maxBitrate_; }

  void SetFileSize(uint64_t size);

 private:
  void RenderFields(AsfBuffer& out) const override;
  uint64_t fileSize_ = 0;
  uint64_t playDuration_ = 0;
  uint64_t preroll_ = 0;
  uint32_t flags_ = 0;
  uint32_t maxBitrate_ = 0;
};

}  // namespace vlm::asf
