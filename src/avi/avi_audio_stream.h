// The first audio stream of an AVI file, held for one call: the file and the
// stream are released, and the AVI library left, on every path.
#pragma once
#include "vlm/avifile.h"
#include "vlm/byte_source.h"

namespace vlm {

class AviAudioStream {
 public:
  // The bytes must outlive this.
  explicit AviAudioStream(const ByteSource& file);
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
