// Writing, replacing and removing the ID3v1 tag in place at the end of the file.
#include <cstring>

#include "state/genres.h"
#include "mpeg/mp3_info.h"
#include "vlm/inplace_patch.h"
#include "vlm/codepage.h"

namespace vlm {

namespace {

// The first 30 bytes of the text in the code page, cut before a double-byte
// character that would not fit whole.
void FillField(char (&field)[31], const std::optional<std::u16string>& text) {
  std::memset(field, 0, sizeof field);
  if (!text) return;
  std::string ansi = WideToAnsi(*text);
  size_t n = 0;
  while (n < ansi.size() && n < 30) {
    size_t width = IsAnsiLeadByte((uint8_t)ansi[n]) ? 2 : 1;
    if (n + width > 30) break;
    n += width;
  }
  std::memcpy(field, ansi.data(), n < ansi.size() ? n : ansi.size());
}

bool IsEmpty(const std::optional<std::u16string>& text) { return !text || text->empty(); }

std::u16string TextOf(const std::optional<std::u16string>& text) { return text ? *text : std::u16string(); }

// What the handler reads from a tag block with ID3v1 chosen.
Mp3TagValues AsRead(const uint8_t* block) {
  CId3Tag tag;
  tag.Parse(block);
  Mp3TagValues v;
  v.title = AnsiToWide(tag.title);
  v.artist = AnsiToWide(tag.artist);
  v.album = AnsiToWide(tag.album);
  v.comments = AnsiToWide(tag.comment);
  v.year = tag.year;
  v.track = (int16_t)(tag.track > 0 ? tag.track : 0);
  v.genre = tag.genre < kGenreCount ? tag.genre : kGenreOther;
  return v;
}

// The old block with only the fields the host changed taken from the new
// one, so that a field the host did not touch keeps its bytes exactly, even
// where the code page cannot carry them both ways.
void KeepUnchanged(const uint8_t* old, uint8_t* block, const Mp3TagValues& host) {
  const Mp3TagValues read = AsRead(old);
  uint8_t merged[CId3Tag::kBlockSize];
  std::memcpy(merged, old, sizeof merged);
  auto take = [&](bool changed, size_t at, size_t n) {
    if (changed) std::memcpy(merged + at, block + at, n);
  };
  take(TextOf(host.title) != *read.title, 3, 30);
  take(TextOf(host.artist) != *read.artist, 33, 30);
  take(TextOf(host.album) != *read.album, 63, 30);
  take(host.year != read.year, 93, 4);
  // Bytes 125 and 126 end the comment or, in the ID3v1.1 form, hold the track.
  if (TextOf(host.comments) != *read.comments) take(true, 97, 30);
  else take(host.track != read.track, 125, 2);
  take(host.genre != read.genre, 127, 1);
  std::memcpy(block, merged, sizeof merged);
}

}  // namespace

int CMp3Info::WriteId3v1(const std::string& path, const Mp3TagValues& values) {
  bool remove = IsEmpty(values.title) && IsEmpty(values.artist) && IsEmpty(values.album) &&
                IsEmpty(values.comments) && values.track == 0 && values.year == 0 && values.genre == kGenreOther;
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

  FillField(id3v1.title, values.title);
  FillField(id3v1.artist, values.artist);
  FillField(id3v1.album, values.album);
  FillField(id3v1.comment, values.comments);
  id3v1.year = values.year;
  id3v1.track = values.track;
  // The low 8 bits: 255 ("no genre") stays 255 and -1 becomes 255.
  id3v1.genre = (uint8_t)values.genre;
  std::vector<uint8_t> block(CId3Tag::kBlockSize);
  id3v1.Build(block.data());
  if (hasTag) {
    KeepUnchanged(old, block.data(), values);
    if (std::memcmp(old, block.data(), sizeof old) == 0) return 0;
  }
  // A failed write puts back the old tag, or the old length.
  patch.Write(tagPos, std::move(block));
  return patch.Apply() ? 0 : -1;
}

}  // namespace vlm
