// The three Vorbis header packets checked by libvorbis, as a decoder would
// take them: identification, comments, setup (codebooks and modes).
#pragma once
#include <cstdint>
#include <vector>

#include <vorbis/codec.h>

namespace vlm {

class VorbisHeaders {
 public:
  VorbisHeaders();
  ~VorbisHeaders();
  VorbisHeaders(const VorbisHeaders&) = delete;
  VorbisHeaders& operator=(const VorbisHeaders&) = delete;

  // Parses the next header packet; false when libvorbis refuses it.
  bool Take(const uint8_t* data, size_t size);
  bool complete() const { return taken_ == 3; }
  const vorbis_info& info() const { return info_; }
  vorbis_info& info() { return info_; }
  const vorbis_comment& comments() const { return comments_; }

 private:
  vorbis_info info_;
  vorbis_comment comments_;
  int taken_ = 0;
};

}  // namespace vlm
