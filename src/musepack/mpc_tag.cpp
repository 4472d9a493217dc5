#include "musepack/mpc_tag.h"

#include <cstdio>
#include <cstring>

#include "vlm/codepage.h"

namespace vlm {
namespace {

constexpr size_t kTextField = 30;
constexpr size_t kTitleAt = 3, kArtistAt = 33, kAlbumAt = 63, kYearAt = 93, kCommentAt = 97;
constexpr size_t kTrackMarkAt = 125, kTrackAt = 126, kGenreAt = 127;

template <size_t N>
void CopyField(char (&dst)[N], const uint8_t* src, size_t n) {
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// Up to n bytes of a zero-terminated field, the rest of the n bytes zero.
void PutField(uint8_t* dst, const char* src, size_t n) {
  size_t len = strnlen(src, n);
  std::memcpy(dst, src, len);
  std::memset(dst + len, 0, n - len);
}

}  // namespace

bool ParseMpcTag(const MpcTagBlock& b, MpcTag& tag) {
  if (std::memcmp(b.data(), "TAG", 3) != 0) return false;
  CopyField(tag.title, &b[kTitleAt], kTextField);
  CopyField(tag.artist, &b[kArtistAt], kTextField);
  CopyField(tag.album, &b[kAlbumAt], kTextField);
  CopyField(tag.year, &b[kYearAt], 4);
  CopyField(tag.comment, &b[kCommentAt], kTextField);
  tag.genre = b[kGenreAt];
  // ID3v1.1: a zero byte before the last byte of the comment, which then is
  // the track number (the zero byte may also simply end a short comment).
  if (b[kTrackMarkAt] == 0) {
    tag.track = b[kTrackAt];
    tag.comment[28] = tag.comment[29] = 0;
  } else {
    tag.track = 0;
  }
  return true;
}

MpcTagBlock RenderMpcTag(const MpcTag& tag) {
  MpcTagBlock b{};
  std::memcpy(b.data(), "TAG", 3);
  PutField(&b[kTitleAt], tag.title, kTextField);
  PutField(&b[kArtistAt], tag.artist, kTextField);
  PutField(&b[kAlbumAt], tag.album, kTextField);
  PutField(&b[kYearAt], tag.year, 4);
  if (tag.track != 0) {
    PutField(&b[kCommentAt], tag.comment, 28);
    b[kTrackMarkAt] = 0;
    b[kTrackAt] = (uint8_t)tag.track;
  } else {
    PutField(&b[kCommentAt], tag.comment, kTextField);
  }
  b[kGenreAt] = (uint8_t)tag.genre;
  return b;
}

void SetMpcTagText(char (&field)[31], std::string_view ansi) {
  size_t n = 0;
  while (n < ansi.size() && n < kTextField && ansi[n] != 0) {
    // A two-byte character that does not fit whole is left out.
    if (IsAnsiLeadByte((uint8_t)ansi[n])) {
      if (n + 1 >= kTextField || n + 1 >= ansi.size() || ansi[n + 1] == 0) break;
      n += 2;
    } else {
      n += 1;
    }
  }
  std::memcpy(field, ansi.data(), n);
  std::memset(field + n, 0, sizeof field - n);
}

void SetMpcTagYear(MpcTag& tag, long year) {
  std::memset(tag.year, 0, sizeof tag.year);
  if (year == 0) return;
  char text[24];
  std::snprintf(text, sizeof text, "%ld", year);
  std::memcpy(tag.year, text, strnlen(text, 4));
}

MpcTagBlock MergeMpcTag(const MpcTagBlock& old, const MpcTagBlock& fresh, const MpcTagChanges& changed) {
  MpcTagBlock b = old;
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
