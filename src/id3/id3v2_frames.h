// An ID3v2 tag (2.2, 2.3 or 2.4) taken apart into its frames, from bytes in
// memory: the tag-level unsynchronisation undone, the extended header
// skipped, each frame's place recorded so that it can be written back as it
// stood, and each body decoded on demand (frame unsynchronisation, data
// length indicator, zlib compression).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "id3/id3v2_header.h"

namespace vlm {

struct Id3v2StoredFrame {
  std::string id;          // as stored: three characters in 2.2, four later
  uint16_t flags = 0;      // 2.3 and 2.4
  size_t offset = 0;       // of the frame header in the tag's frame area
  size_t headerSize = 0;
  size_t bodySize = 0;     // as stored
  bool plainSize = false;  // a 2.4 frame whose size its writer gave as a plain number
};

struct Id3v2ParsedTag {
  enum class Status {
    kNone,        // the bytes do not begin with "ID3"
    kUnreadable,  // "ID3", but a version, size or flag this reader cannot take
    kRead,
  };
  Status status = Status::kNone;
  Id3v2TagHeader header;
  int64_t totalSize = 0;       // header, body and footer: the bytes the tag holds
  std::vector<uint8_t> area;   // the tag after its header, as the frames read
  std::vector<Id3v2StoredFrame> frames;
  // Where the walk over the frames stopped, and whether it stopped at bytes
  // that are neither a frame nor padding (a frame that runs past the tag's
  // end, a header cut short, junk). Those bytes, from there to the end of
  // the area, were not understood: a write carries them as they stand.
  size_t framesEnd = 0;
  bool stoppedAtJunk = false;

  int major() const { return header.major(); }
  // 2.4's tag-level flag: every frame is unsynchronised.
  bool framesUnsynchronised() const {
    return major() == 4 && (header.flags() & Id3v2TagHeader::kFlagUnsynchronisation);
  }
  // The frame as stored in the area: header and body.
  std::span<const uint8_t> Stored(const Id3v2StoredFrame& f) const {
    return {area.data() + f.offset, f.headerSize + f.bodySize};
  }
  std::span<const uint8_t> StoredBody(const Id3v2StoredFrame& f) const {
    return {area.data() + f.offset + f.headerSize, f.bodySize};
  }
  // The bytes behind the last frame that the walk could not take; empty
  // when the frames end at padding or at the end of the tag.
  std::span<const uint8_t> Unparsed() const {
    if (!stoppedAtJunk) return {};
    return {area.data() + framesEnd, area.size() - framesEnd};
  }
  // The body as the frame means it; nothing for an encrypted frame, or a
  // compressed one that does not inflate within its stated size.
  std::optional<std::vector<uint8_t>> Body(const Id3v2StoredFrame& f) const;
};

// The tag at the start of the bytes. A tag that claims more bytes than are
// given is unreadable.
Id3v2ParsedTag ParseId3v2Tag(std::span<const uint8_t> bytes);

// Undoes unsynchronisation: every 0xFF 0x00 becomes 0xFF.
std::vector<uint8_t> RemoveUnsynchronisation(std::span<const uint8_t> bytes);

// Inflates zlib data of at most `limit` bytes; nothing when it is not valid
// zlib data or inflates to more.
std::optional<std::vector<uint8_t>> InflateBounded(std::span<const uint8_t> data, size_t limit);

}  // namespace vlm
