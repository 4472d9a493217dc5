// One logical Ogg stream's libogg state, released when it goes out of scope.
#pragma once
#include <ogg/ogg.h>

namespace vlm {

class OggStream {
 public:
  explicit OggStream(int serial) { ogg_stream_init(&os_, serial); }
  ~OggStream() { ogg_stream_clear(&os_); }
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;
  ogg_stream_state* get() { return &os_; }

 private:
  ogg_stream_state os_;
};

}  // namespace vlm
