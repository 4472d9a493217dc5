// What a file's first bytes say it is, for the messages of files that the
// component does not read: "unsupported format: FLAC", "not an MPEG audio
// file (the content is plain text)". The decision itself is made by what the
// reader produced, never by this.
#pragma once
#include <cstdint>
#include <string>

namespace tool {

// "FLAC", "MP4/M4A", "Ogg Opus", "plain text", ... or "" when unknown.
std::string ContentKind(const std::string& path);

// Which MPEG tags the file holds: an ID3v2 tag at its start, an ID3v1 tag in
// its last 128 bytes.
struct MpegTags {
  bool id3v2 = false;
  bool id3v1 = false;
  // The file as it was looked at: which one, its length and change times.
  uint64_t dev = 0, ino = 0;
  int64_t size = -1, mtimeNs = 0, ctimeNs = 0;
};
MpegTags MpegTagsIn(const std::string& path);
// Whether the file is still the one the tags were read from and nothing
// changed it since (one stat), so that they need no second look.
bool StillAsSeen(const MpegTags& tags, const std::string& path);

}  // namespace tool
