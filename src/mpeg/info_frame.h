// The information frame an encoder may put first in an MPEG audio stream: a
// Xing ("Xing" or "Info") or VBRI header in a frame that holds no audio, with
// the stream's frame count, and behind a Xing header perhaps a LAME header
// with the encoder's delay and padding in samples.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vlm {

struct InfoFrame {
  bool present = false;    // the first frame is an information frame, not audio
  int64_t frames = -1;     // the audio frames the header counts; -1 when it does not say
  int32_t encoderDelay = 0;    // samples the encoder put before the audio
  int32_t encoderPadding = 0;  // samples it put after the audio
};

// Reads the frame whose first `n` bytes are `frame` (a valid header first).
InfoFrame ParseInfoFrame(const uint8_t* frame, size_t n);

}  // namespace vlm
