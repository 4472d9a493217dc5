/*
 * Tells what a file holds from its first and last bytes, whatever its name says. ReadEdges fetches
 * both ends of a regular file; ContentKind steps over a leading ID3v2 tag and matches the rest
 * against known signatures. MpegTagsIn uses the same reader with a ten-byte head to see which MPEG
 * tags are there, and notes the file's identity. StillAsSeen later compares that identity with a
 * fresh stat, so a result can be reused while the file is unchanged.
 */
#include "content_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "utf8_scan.h"

namespace tool {
namespace {

// When opened is false, the path could not be opened or is no regular file, and the other fields
// keep their defaults.
struct Edges {
  bool opened = false;
  off_t size = 0;
  struct stat st = {};
  std::string head;  // up to the bytes asked for
  std::string tail;  // the last 128 bytes (fewer in a short file)
};

// Also the size of ReadEdges' buffer, which has to hold the 128 bytes of the tail too.
constexpr size_t kKindHead = 4096;
// An ID3v2 header: "ID3", version, flags and the syncsafe size.
constexpr size_t kId3v2Header = 10;

Edges ReadEdges(const std::string& path, size_t headSize) {
  Edges e;
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the S_ISREG
  // test then turns it away.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return e;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    e.opened = true;
    e.size = st.st_size;
    e.st = st;
    char buf[kKindHead];
    ssize_t n = ::pread(fd, buf, std::min(headSize, sizeof buf), 0);
    if (n > 0) e.head.assign(buf, (size_t)n);
    off_t from = st.st_size > 128 ? st.st_size - 128 : 0;
    n = ::pread(fd, buf, 128, from);
    if (n > 0) e.tail.assign(buf, (size_t)n);
  }
  ::close(fd);
  return e;
}

bool At(std::string_view s, size_t offset, std::string_view magic) {
  return s.size() >= offset + magic.size() && s.substr(offset, magic.size()) == magic;
}

// The size of an ID3v2 tag at the start (header, footer and syncsafe size), or 0.
size_t Id3v2Length(std::string_view s) {
  // The ID3v2 version bytes are never 0xFF, so such a header is not a tag.
  if (!At(s, 0, "ID3") || s.size() < 10 || (uint8_t)s[3] == 0xFF || (uint8_t)s[4] == 0xFF) return 0;
  size_t size = 0;
  for (int i = 6; i < 10; ++i) {
    if ((uint8_t)s[i] & 0x80) return 0;
    // Each byte carries seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257, and the function returns
    // 267, or 277 with a footer.
    size = size << 7 | (uint8_t)s[i];
  }
  return 10 + size + (((uint8_t)s[5] & 0x10) ? 10 : 0);
}

bool LooksLikeText(std::string_view s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    size_t n = Utf8SequenceAt(s, i, &cp);
    // A cut-off last character of the window is no evidence against text.
    if (n == 0) return s.size() - i < 4 && s.size() == kKindHead;
    if (cp < 0x20 && cp != '\n' && cp != '\r' && cp != '\t' && cp != '\f') return false;
    if (cp == 0x7F) return false;
    i += n;
  }
  return true;
}

bool MpegSync(std::string_view s) {
  return s.size() >= 2 && (uint8_t)s[0] == 0xFF && ((uint8_t)s[1] & 0xE0) == 0xE0;
}

std::string KindOf(std::string_view s) {
  if (At(s, 0, "fLaC")) return "FLAC";
  if (At(s, 4, "ftyp")) return "MP4/M4A";
  if (At(s, 0, "OggS")) {
    // The first Ogg page has a 27-byte header and a one-byte segment table, so its packet starts
    // at offset 28.
    if (At(s, 28, "OpusHead")) return "Ogg Opus";
    if (At(s, 28, "Speex   ")) return "Speex";
    // The literal is split because "\x7fF" would be read as one longer hex escape.
    if (At(s, 28, "\x7f" "FLAC")) return "Ogg FLAC";
    if (At(s, 28, "\x01vorbis")) return "Ogg Vorbis";
    if (At(s, 28, "\x80theora")) return "Ogg Theora";
    return "Ogg";
  }
  if (At(s, 0, "FORM") && (At(s, 8, "AIFF") || At(s, 8, "AIFC"))) return "AIFF";
  if (At(s, 0, "wvpk")) return "WavPack";
  if (At(s, 0, "MAC ")) return "Monkey's Audio";
  if (At(s, 0, "MPCK")) return "Musepack SV8";
  if (At(s, 0, "MP+")) return "Musepack";
  if (At(s, 0, "RIFF") && At(s, 8, "WAVE")) return "RIFF WAVE";
  if (At(s, 0, "RIFF") && At(s, 8, "AVI ")) return "AVI";
  if (At(s, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11")) return "WMA";
  if (At(s, 0, "\x1A\x45\xDF\xA3")) return "Matroska/WebM";
  if (At(s, 0, "#!AMR")) return "AMR";
  if (At(s, 0, "\x0B\x77")) return "AC-3";
  if (At(s, 0, "%PDF")) return "PDF";
  if (At(s, 0, "PK\x03\x04")) return "ZIP";
  if (At(s, 0, "\x89PNG")) return "PNG";
  if (At(s, 0, "\xFF\xD8\xFF")) return "JPEG";
  // The loosest tests come last: two bytes are enough for a sync, and text has no signature at
  // all.
  if (MpegSync(s)) return "MPEG audio";
  if (LooksLikeText(s)) return "plain text";
  return "";
}

}  // namespace

std::string ContentKind(const std::string& path) {
  Edges e = ReadEdges(path, kKindHead);
  if (!e.opened) return "";
  if (e.size == 0) return "an empty file";
  std::string_view head = e.head;
  // Other formats carry an ID3v2 tag in front now and then (FLAC, AAC).
  size_t skip = Id3v2Length(head);
  // A tag that fills the whole window hides what follows it, so only the tag can be reported.
  if (skip > 0 && skip < head.size()) {
    std::string kind = KindOf(head.substr(skip));
    return kind.empty() ? "ID3-tagged data" : kind;
  }
  if (skip > 0) return "ID3-tagged data";
  return KindOf(head);
}

namespace {

int64_t Nanoseconds(const struct timespec& t) { return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec; }

void NoteIdentity(const struct stat& st, MpegTags& t) {
  t.dev = (uint64_t)st.st_dev;
  t.ino = (uint64_t)st.st_ino;
  t.size = (int64_t)st.st_size;
  t.mtimeNs = Nanoseconds(st.st_mtim);
  t.ctimeNs = Nanoseconds(st.st_ctim);
}

}  // namespace

MpegTags MpegTagsIn(const std::string& path) {
  // Only the tags' headers: this runs before every read.
  Edges e = ReadEdges(path, kId3v2Header);
  MpegTags t;
  t.id3v2 = Id3v2Length(e.head) > 0;
  // In a shorter file the tail is the whole file, and "TAG" at its start would be no ID3v1 tag.
  t.id3v1 = e.size >= 128 && At(e.tail, 0, "TAG");
  if (e.opened) NoteIdentity(e.st, t);
  return t;
}

bool StillAsSeen(const MpegTags& tags, const std::string& path) {
  struct stat st;
  // A negative size marks tags whose identity was never noted.
  if (tags.size < 0 || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  MpegTags now;
  NoteIdentity(st, now);
  // The change time also shows a rewrite that kept the size and put the modification time back.
  return now.dev == tags.dev && now.ino == tags.ino && now.size == tags.size && now.mtimeNs == tags.mtimeNs &&
         now.ctimeNs == tags.ctimeNs;
}

}  // namespace tool
