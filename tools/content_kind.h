// What a file's first bytes say it is, for the messages of files that the
// component does not read: "unsupported format: FLAC", "not an MPEG audio
// file (the content is plain text)". The decision itself is made by what the
// reader produced, never by this.
#pragma once
#include <string>

namespace tool {

// "FLAC", "MP4/M4A", "Ogg Opus", "plain text", ... or "" when unknown.
std::string ContentKind(const std::string& path);

// Which MPEG tags the file holds: an ID3v2 tag at its start, an ID3v1 tag in
// its last 128 bytes.
struct MpegTags {
  bool id3v2 = false;
  bool id3v1 = false;
};
MpegTags MpegTagsIn(const std::string& path);

}  // namespace tool
