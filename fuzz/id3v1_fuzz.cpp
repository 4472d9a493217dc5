// The ID3v1 parser on arbitrary 128-byte blocks, and a rebuild of what it read.
#include <cstring>

#include "fuzz_support.h"
#include "mpeg/id3v1_tag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t block[vlm::CId3Tag::kBlockSize] = {};
  std::memcpy(block, data, size < sizeof block ? size : sizeof block);
  vlm::CId3Tag tag;
  if (tag.Parse(block)) {
    uint8_t built[vlm::CId3Tag::kBlockSize];
    tag.Build(built);
    vlm::CId3Tag again;
    if (!again.Parse(built) || std::strcmp(again.title, tag.title) != 0 || again.genre != tag.genre)
      __builtin_trap();
  }
  return 0;
}
