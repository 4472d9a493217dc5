#include "id3/id3v1_tag.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "vlm/leading_decimal.h"
#include "vlm/year_text.h"

namespace vlm {
namespace {

constexpr int kTextField = 30;
constexpr size_t kTitleAt = 3, kArtistAt = 33, kAlbumAt = 63, kYearAt = 93, kCommentAt = 97;
constexpr size_t kTrackMarkAt = 125, kTrackAt = 126, kGenreAt = 127;

// Copies a field of n bytes into dst (n + 1 bytes) as it stands, up to a
// zero byte; the rest of dst is zero.
void CopyVerbatim(char* dst, const char* src, int n) {
  size_t len = strnlen(src, (size_t)n);
  std::memcpy(dst, src, len);
  std::memset(dst + len, 0, (size_t)n + 1 - len);
}

}  // namespace

CId3Tag::~CId3Tag() = default;

void CId3Tag::CopyTrimmed(char* dst, const char* src, int n) {
  int end = n - 1;
  while (end >= 0 && (src[end] == ' ' || src[end] == 0)) dst[end--] = 0;
  bool ended = false;
  for (int i = 0; i <= end; ++i) {
    if (src[i] == 0) ended = true;
    dst[i] = ended ? 0 : src[i];
  }
  dst[n] = 0;
}

int CId3Tag::Parse(const uint8_t* block) {
  if (std::memcmp(block, "TAG", 3) != 0) return 0;
  const char* b = reinterpret_cast<const char*>(block);
  const bool verbatim = texts == Id3v1Texts::Verbatim;
  auto copy = verbatim ? CopyVerbatim : CopyTrimmed;
  copy(title, b + kTitleAt, kTextField);
  copy(artist, b + kArtistAt, kTextField);
  copy(album, b + kAlbumAt, kTextField);
  year = YearOfText(std::string_view(b + kYearAt, 4));
  // ID3v1.1: a zero byte before the comment's last byte, which then is the
  // track number (the zero byte may also simply end a short comment).
  if (block[kTrackMarkAt] == 0 && (verbatim || block[kTrackAt] != 0)) {
    track = verbatim ? block[kTrackAt] : (int8_t)block[kTrackAt];
    copy(comment, b + kCommentAt, kTextField - 2);
  } else {
    track = 0;
    copy(comment, b + kCommentAt, kTextField);
  }
  genre = block[kGenreAt];
  return 1;
}

int CId3Tag::Build(uint8_t* block) const {
  std::memset(block, 0, kBlockSize);
  std::memcpy(block, "TAG", 3);
  char* b = reinterpret_cast<char*>(block);
  const bool verbatim = texts == Id3v1Texts::Verbatim;
  auto copy = verbatim ? CopyVerbatim : CopyTrimmed;
  // Each copy also zeroes the byte after its field; the next field or the
  // fixed bytes below are written after it.
  copy(b + kTitleAt, title, kTextField);
  copy(b + kArtistAt, artist, kTextField);
  copy(b + kAlbumAt, album, kTextField);
  // Year 0 is no year: the field stays blank rather than saying "0".
  if (year != 0) {
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", (int)year);
    std::memcpy(b + kYearAt, digits, n < 4 ? (size_t)n : 4);
  }
  const bool trackForm = !verbatim || track != 0;
  copy(b + kCommentAt, comment, trackForm && verbatim ? kTextField - 2 : kTextField);
  if (trackForm) {
    block[kTrackMarkAt] = 0;
    block[kTrackAt] = (uint8_t)track;
  }
  block[kGenreAt] = genre;
  return 1;
}

Id3v1Block MergeId3v1(const Id3v1Block& old, const Id3v1Block& fresh, const Id3v1Changes& changed) {
  Id3v1Block b = old;
  auto take = [&](bool change, size_t at, size_t n) {
    if (change) std::memcpy(&b[at], &fresh[at], n);
  };
  take(changed.title, kTitleAt, kTextField);
  take(changed.artist, kArtistAt, kTextField);
  take(changed.album, kAlbumAt, kTextField);
  take(changed.year, kYearAt, 4);
  // The comment's last two bytes hold the track in the ID3v1.1 form: a new
  // comment brings its own, a new track alone keeps the first 28 bytes.
  if (changed.comment) take(true, kCommentAt, kTextField);
  else take(changed.track, kTrackMarkAt, 2);
  take(changed.genre, kGenreAt, 1);
  return b;
}

}  // namespace vlm
