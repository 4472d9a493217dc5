// The first audio stream of an AVI file, held for one call: the file and the
// stream are released, and the AVI library left, on every path.
#pragma once
#include <string>

#include "vlm/avifile.h"

namespace vlm {

class AviAudioStream {
 public:
  explicit AviAudioStream(const std::string& path);
  ~AviAudioStream();
  AviAudioStream(const AviAudioStream&) = delete;
  AviAudioStream& operator=(const AviAudioStream&) = delete;

  // Null when the file is not AVI or has no audio stream.
  PAVISTREAM get() const { return stream_; }

 private:
  PAVIFILE file_ = nullptr;
  PAVISTREAM stream_ = nullptr;
};

}  // namespace vlm
