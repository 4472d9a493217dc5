// The ID3v1 parser on arbitrary 128-byte blocks, with texts trimmed and as
// stored. Building a tag from what was read and reading it again must
// settle: a second round changes nothing.
#include <cstring>

#include "fuzz_support.h"
#include "id3/id3v1_tag.h"

namespace {

bool SameFields(const vlm::CId3Tag& a, const vlm::CId3Tag& b) {
  return std::strcmp(a.title, b.title) == 0 && std::strcmp(a.artist, b.artist) == 0 &&
         std::strcmp(a.album, b.album) == 0 && std::strcmp(a.comment, b.comment) == 0 && a.year == b.year &&
         a.track == b.track && a.genre == b.genre;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t block[vlm::CId3Tag::kBlockSize] = {};
  std::memcpy(block, data, size < sizeof block ? size : sizeof block);
  for (vlm::Id3v1Texts texts : {vlm::Id3v1Texts::Trimmed, vlm::Id3v1Texts::Verbatim}) {
    vlm::CId3Tag tag(texts);
    if (!tag.Parse(block)) return 0;
    uint8_t built[vlm::CId3Tag::kBlockSize];
    tag.Build(built);
    vlm::CId3Tag once(texts), twice(texts);
    if (!once.Parse(built)) __builtin_trap();
    once.Build(built);
    if (!twice.Parse(built) || !SameFields(once, twice)) __builtin_trap();
  }
  return 0;
}
