// The frame search, the vote and the frame walk on arbitrary bytes, and the
// analysis that does them and the tag reads through one reader: it finds
// what the steps find one by one, and the walk finds the same through any
// window, wherever its ends fall.
#include "mpeg/file_window.h"
#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_format.h"
#include "state/audio_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vlm::MemoryBytes bytes(data, size);
  vlm::CMp3Info info;
  info.SearchFrames(bytes);
  if (info.firstFramePos >= 0) {
    if (info.firstFramePos >= info.fileSize) __builtin_trap();
    info.WalkFrames(bytes);
    if (info.minBitrate > info.maxBitrate) __builtin_trap();

    vlm::CMp3Info small = info;
    vlm::FileWindow window(bytes, 4096);
    small.WalkFrames(window);
    if (small.minBitrate != info.minBitrate || small.maxBitrate != info.maxBitrate ||
        small.avgBitrate != info.avgBitrate)
      __builtin_trap();
  }
  for (int tagVersion : {1, 2}) {
    vlm::CMp3Info analysed;
    vlm::AudioState fields;
    const vlm::MpegReadResult result = analysed.Analyse(bytes, tagVersion, false, fields);
    if ((result == vlm::MpegReadResult::Read) != (info.firstFramePos >= 0)) __builtin_trap();
    if (result == vlm::MpegReadResult::Read &&
        (analysed.firstFramePos != info.firstFramePos || analysed.frameCount != info.frameCount ||
         analysed.minBitrate != info.minBitrate || analysed.maxBitrate != info.maxBitrate ||
         analysed.avgBitrate != info.avgBitrate))
      __builtin_trap();
  }
  vlm::ProbeMPEGFile(bytes);
  return 0;
}
