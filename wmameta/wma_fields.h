// The twelve tags of IWmaMetadata and where each lives in an ASF header:
// read from the first place that holds it, written to its standard place,
// and kept in step in every other place that already holds a copy.
#pragma once
#include <string>
#include <string_view>

#include "asf_header.h"

namespace vlm::asf {

// In the interface's order, from Album to OriginalArtist.
enum WmaField : int {
  kAlbum = 0,
  kArtist,
  kComments,
  kCopyright,
  kGenre,
  kTitle,
  kYear,
  kUrl,
  kTrack,
  kEncodedBy,
  kComposer,
  kOriginalArtist,
  kFieldCount
};

// The tag as text; numbers of any attribute type in decimal; empty when absent.
std::u16string ReadField(const AsfHeader& header, WmaField field);

// Sets the tag (the empty text removes it). A value that reads the same as
// the file's (for Year and Track: the same number) changes nothing.
void WriteField(AsfHeader& header, WmaField field, std::u16string_view value);

}  // namespace vlm::asf
