// Writing, replacing and removing the ID3v1 tag in place at the end of the file.
#include <cstring>

#include "id3/id3v1_mapping.h"
#include "mpeg/mp3_info.h"
#include "vlm/inplace_patch.h"

namespace vlm {

namespace {

// The old block with only the fields the host changed taken from the new
// one, so that a field the host did not touch keeps its bytes exactly, even
// where the code page cannot carry them both ways.
void KeepUnchanged(const uint8_t* old, uint8_t* block, const AudioState& host) {
  CId3Tag parsed;
  parsed.Parse(old);
  AudioState read;  // what the handler reads from the old block with ID3v1 chosen
  ReadId3v1Fields(read, parsed);
  uint8_t merged[CId3Tag::kBlockSize];
  std::memcpy(merged, old, sizeof merged);
  auto take = [&](bool changed, size_t at, size_t n) {
    if (changed) std::memcpy(merged + at, block + at, n);
  };
  auto differs = [](const TagText& a, const TagText& b) { return a.view() != b.view(); };
  take(differs(host.infoTitle, read.infoTitle), 3, 30);
  take(differs(host.infoArtist, read.infoArtist), 33, 30);
  take(differs(host.infoAlbum, read.infoAlbum), 63, 30);
  take(host.infoYear != read.infoYear, 93, 4);
  // Bytes 125 and 126 end the comment or, in the ID3v1.1 form, hold the track.
  if (differs(host.infoComments, read.infoComments)) take(true, 97, 30);
  else take(host.infoTrack != read.infoTrack, 125, 2);
  take(host.infoGenre != read.infoGenre, 127, 1);
  std::memcpy(block, merged, sizeof merged);
}

}  // namespace

int CMp3Info::WriteId3v1(const std::string& path, const AudioState& fields) {
  bool remove = Id3v1FieldsEmpty(fields);
  InPlacePatch patch(path);
  if (!patch.ok()) return -1;
  const uint64_t length = patch.length();
  uint8_t old[CId3Tag::kBlockSize] = {};
  bool hasTag = length >= CId3Tag::kBlockSize &&
                patch.Read(length - CId3Tag::kBlockSize, old, sizeof old) == sizeof old &&
                std::memcmp(old, "TAG", 3) == 0;
  uint64_t tagPos = hasTag ? length - CId3Tag::kBlockSize : length;

  if (remove) {
    if (hasTag && tagPos > 0) {
      patch.SetLength(tagPos);
      return patch.Apply() ? 0 : -1;
    }
    return 0;
  }

  std::vector<uint8_t> block(CId3Tag::kBlockSize);
  Id3v1From(fields).Build(block.data());
  if (hasTag) {
    KeepUnchanged(old, block.data(), fields);
    if (std::memcmp(old, block.data(), sizeof old) == 0) return 0;
  }
  // A failed write puts back the old tag, or the old length.
  patch.Write(tagPos, std::move(block));
  return patch.Apply() ? 0 : -1;
}

}  // namespace vlm
