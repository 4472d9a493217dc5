// Replacing the header packets of an Ogg file's first logical stream (for
// Vorbis: identification, comments, setup; for Opus: OpusHead, OpusTags),
// for any codec. The writer decides up front:
// - in place, when the new packets fill the bytes of the old header pages
//   exactly in the same number of pages, the padded packet taking zero bytes
//   at its end: only those pages are written, with their own sequence
//   numbers and new checksums; no audio page is read or written;
// - otherwise a new file, with padding for the next time, whose audio pages
//   are copied in the kernel as they are when the header page count stays,
//   or renumbered in large blocks when it changes. Bytes between pages that
//   begin no page, and everything after the first logical stream (later
//   links of a chain, trailing bytes), are copied as they are.
// Files whose header pages ReadOggHeaderRegion does not take (other
// streams' pages among the headers, audio sharing the last header page) are
// left to the codec's full re-paging.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/write_outcome.h"

namespace vlm {

using OggPacketBytes = std::vector<uint8_t>;

// The header pages of the file's first logical stream, as found.
struct OggHeaderRegion {
  uint32_t serial = 0;
  uint32_t firstSequence = 0;
  size_t pageCount = 0;  // the header pages, the first included
  uint64_t end = 0;      // the offset after the last header page
  uint64_t fileSize = 0;
  std::vector<OggPacketBytes> packets;
};

// Header packets larger than this together are not taken (no header comes
// near it), so memory stays bounded whatever the file claims.
constexpr uint64_t kMaxOggHeaderBytes = 64u << 20;

// The first packetCount packets of the stream that begins the file, when
// they lie on pages of their own from offset 0: the first packet alone on a
// page that begins the stream, every page whole, with a right checksum, of
// that stream and in sequence, and the last header packet ending its page.
// Nothing otherwise, or on a read error.
std::optional<OggHeaderRegion> ReadOggHeaderRegion(int fd, size_t packetCount);

// The most padding a write in place leaves: up to 10 KiB and 1% of the audio
// that follows (as mutagen does). A new file gets GrowthPadding of the
// padded packet.
uint64_t MaxInPlacePadding(const OggHeaderRegion& region);

// Writes the new header packets (as many as the region holds) into the file.
// paddedPacket is the packet that may end in zero bytes of padding, or -1.
WriteOutcome WriteOggHeaderPackets(WriteTarget& target, const OggHeaderRegion& region,
                                     const std::vector<OggPacketBytes>& packets, int paddedPacket);

}  // namespace vlm
