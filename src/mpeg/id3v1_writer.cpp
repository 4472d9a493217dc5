// Writing, replacing and removing the ID3v1 tag in place at the end of the file.
#include <cstring>

#include "id3/id3v1_mapping.h"
#include "mpeg/mp3_info.h"
#include "vlm/inplace_patch.h"

namespace vlm {

int CMp3Info::WriteId3v1(WriteTarget& target, const AudioState& fields) {
  bool remove = Id3v1FieldsEmpty(fields);
  InPlacePatch patch(target);
  if (!patch.ok()) return -1;
  const uint64_t length = patch.length();
  Id3v1Block old{};
  bool hasTag = length >= CId3Tag::kBlockSize &&
                patch.Read(length - CId3Tag::kBlockSize, old.data(), old.size()) == old.size() &&
                std::memcmp(old.data(), "TAG", 3) == 0;
  uint64_t tagPos = hasTag ? length - CId3Tag::kBlockSize : length;

  if (remove) {
    if (hasTag && tagPos > 0) {
      patch.SetLength(tagPos);
      return patch.Apply() ? 0 : -1;
    }
    return 0;
  }

  Id3v1Block block;
  if (hasTag) {
    // Only the fields the host changed are written anew, so that a field the
    // host did not touch keeps its bytes.
    block = MergeId3v1Fields(old, fields, Id3v1Texts::Trimmed);
    if (block == old) return 0;
  } else {
    Id3v1From(fields).Build(block.data());
  }
  // A failed write puts back the old tag, or the old length.
  patch.Write(tagPos, std::vector<uint8_t>(block.begin(), block.end()));
  return patch.Apply() ? 0 : -1;
}

}  // namespace vlm
