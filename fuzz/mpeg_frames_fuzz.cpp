// The frame search, the vote and the frame walk on arbitrary bytes.
#include "fuzz_support.h"
#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = vlmfuzz::ScratchFile(data, size, ".mp3");
  vlm::CMp3Info info;
  info.SearchFrames(path);
  if (info.firstFramePos >= 0) {
    if (info.firstFramePos >= info.fileSize) __builtin_trap();
    info.WalkFrames(path);
    if (info.minBitrate > info.maxBitrate) __builtin_trap();
  }
  vlm::ProbeMPEGFile(path);
  return 0;
}
