/*
 * Swaps the header packets at the front of an Ogg file while touching the audio behind them as
 * little as possible. ReadOggHeaderRegion first proves that the headers lie on pages of their own;
 * WriteOggHeaderPackets relies on that region still describing the file. It tries a patch of
 * exactly region.end bytes, then a new file with the old page count, then one whose later pages
 * CopyRenumbered renumbers. Both new-file routes read the old file until the temporary one is
 * committed.
 */
#include "ogg/ogg_header_rewrite.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "ogg/ogg_crc.h"
#include "ogg/ogg_page.h"
#include "ogg/ogg_page_scanner.h"
#include "vlm/fileutil.h"
#include "vlm/growth_padding.h"
#include "vlm/inplace_patch.h"

namespace vlm {
namespace {

constexpr size_t kReadStep = 64 * 1024;
constexpr size_t kCopyBlock = 1 << 20;
constexpr size_t kMaxPageSize = kOggPageHeaderSize + 255 + 255 * 255;

// The file's first bytes, read as far as they are needed.
class HeadReader {
 public:
  explicit HeadReader(int fd) : fd_(fd) {}
  // False when the file ends (or fails) before offset+size.
  bool Ensure(uint64_t end) {
    // Growing may move the buffer, so spans handed out by At before this call must not be used
    // after it.
    while (bytes_.size() < end) {
      if (end > kMaxOggHeaderBytes + kMaxPageSize) return false;
      size_t old = bytes_.size();
      bytes_.resize(old + kReadStep);
      size_t got = ReadAt(fd_, bytes_.data() + old, kReadStep, (int64_t)old);
      bytes_.resize(old + got);
      if (got == 0) return false;
    }
    return true;
  }
  // At most size bytes from offset, as far as they have been read.
  std::span<const uint8_t> At(uint64_t offset, uint64_t size) const {
    if (offset >= bytes_.size()) return {};
    return std::span<const uint8_t>(bytes_).subspan((size_t)offset, (size_t)std::min<uint64_t>(size, bytes_.size() - offset));
  }

 private:
  int fd_;
  std::vector<uint8_t> bytes_;
};

WriteOutcome Failed(int err, const char* what) { return WriteOutcome::FromErrno(err, what); }

std::vector<size_t> SizesOf(const std::vector<OggPacketBytes>& packets) {
  std::vector<size_t> sizes;
  for (const OggPacketBytes& p : packets) sizes.push_back(p.size());
  return sizes;
}

// Takes the packets by value, so the caller's stay unpadded for a second attempt with another
// amount.
std::vector<OggPacketBytes> WithPadding(std::vector<OggPacketBytes> packets, int padded, size_t padding) {
  if (padded >= 0) packets[(size_t)padded].resize(packets[(size_t)padded].size() + padding, 0);
  return packets;
}

// The padding that makes the pages exactly the region's bytes in its page count.
std::optional<size_t> FittingPadding(const OggHeaderRegion& region, const std::vector<OggPacketBytes>& packets,
                                     int padded) {
  std::vector<size_t> sizes = SizesOf(packets);
  size_t otherPages = region.pageCount - 1;
  if (padded < 0) {
    if (HeaderPagesSize(sizes, otherPages) == region.end) return 0;
    return std::nullopt;
  }
  size_t base = sizes[(size_t)padded];
  sizes[(size_t)padded] = 0;
  // A size of 0 still counts one segment, which is taken off again so that fixed leaves out the
  // padded packet's whole share, bytes and lacing.
  uint64_t fixed = HeaderPagesSize(sizes, otherPages) - SegmentsOf(0);
  if (fixed > region.end) return std::nullopt;
  // The padded packet takes L bytes and L/255+1 segments: find L for the rest.
  uint64_t want = region.end - fixed;
  // L + L/255 + 1 is about L·256/255, so the guess is nearly right and its neighbours settle the
  // rounding. For want = 1000 the guess is 996, and 996 + 4 segments = 1000. Some totals cannot be
  // met: 254 bytes take 255 and 255 bytes take 257, so want = 256 finds nothing and the caller
  // writes a new file.
  uint64_t guess = want * 255 / 256;
  for (uint64_t size = guess > 2 ? guess - 2 : 0; size <= guess + 2; ++size)
    if (size >= base && size + SegmentsOf((size_t)size) == want) return (size_t)(size - base);
  return std::nullopt;
}

// The padding range that keeps the other header pages at their count.
std::optional<size_t> PaddingForPageCount(const OggHeaderRegion& region, const std::vector<OggPacketBytes>& packets,
                                          int padded, size_t wanted) {
  size_t otherPages = region.pageCount - 1;
  size_t segments = 0;
  for (size_t i = 1; i < packets.size(); ++i)
    if ((int)i != padded) segments += SegmentsOf(packets[i].size());
  // With nothing to stretch, the segments must already fit: no more than 255 a page, and at least
  // one for each page.
  if (padded <= 0) return segments <= otherPages * 255 && segments >= otherPages ? std::optional<size_t>(0) : std::nullopt;
  size_t base = packets[(size_t)padded].size();
  if (segments + SegmentsOf(base) > otherPages * 255) return std::nullopt;
  size_t most = (otherPages * 255 - segments) * 255 - 1 - base;  // the last size with that many segments
  size_t least = 0;
  // Too few segments would leave a page empty, so the packet is stretched to the smallest size
  // with the missing count. With 20 other pages, 16 other segments and base = 100 it needs 4
  // segments, so least = 3·255 - 100 = 665.
  if (segments + SegmentsOf(base) < otherPages) least = (otherPages - segments - 1) * 255 - base;
  if (least > most) return std::nullopt;
  return std::clamp(wanted, least, most);
}

enum class CopyResult { Done, Failed, TooMuchJunk };

bool BeginsLikeAPage(std::span<const uint8_t> bytes) {
  static const uint8_t start[5] = {'O', 'g', 'g', 'S', 0};
  // Compares what is there, up to five bytes, so a file that ends in the middle of the pattern
  // still matches; an empty span does not.
  size_t n = std::min<size_t>(bytes.size(), 5);
  return n > 0 && std::equal(bytes.begin(), bytes.begin() + (long)n, start);
}

// Expects whole, well-formed pages back to back, since each parsed header is used without a test.
size_t CountPages(std::span<const uint8_t> pages) {
  size_t count = 0;
  for (size_t at = 0; at < pages.size(); ++count) at += ParseOggPageHeader(pages.subspan(at))->size();
  return count;
}

// Copies the file from the region's end: pages of the first stream get their
// sequence numbers moved by shift, everything else passes as it is, and from
// the end of that stream on the kernel copies the rest.
CopyResult CopyRenumbered(int fd, const OggHeaderRegion& region, uint32_t shift, TempFileBeside& temp) {
  // The extra page of room guarantees progress: a read that stops short of the file's end holds at
  // least one page of the largest size, so the loop cannot break off for want of bytes with
  // nothing done.
  std::vector<uint8_t> block(kCopyBlock + kMaxPageSize);
  const FileBytes file(fd);
  OggPageScanner scanner(file);
  uint64_t at = region.end;
  bool streamOver = false;
  while (at < region.fileSize && !streamOver) {
    size_t want = (size_t)std::min<uint64_t>(block.size(), region.fileSize - at);
    size_t got = ReadAt(fd, block.data(), want, (int64_t)at);
    if (got != want) return CopyResult::Failed;
    size_t done = 0;
    uint64_t junkEnd = 0;  // set when bytes that begin no page follow the pages done
    while (done < got) {
      std::span<const uint8_t> rest(block.data() + done, got - done);
      std::optional<OggPageHeader> page = ParseOggPageHeader(rest);
      bool whole = page && page->size() <= rest.size();
      if (!whole) {
        bool fileEnds = at + got == region.fileSize;
        // The unfinished bytes are not written; the next read starts at this page again, since at
        // advances only by done.
        if (!fileEnds && rest.size() < kMaxPageSize) break;  // the page continues in the next block
        if (fileEnds && BeginsLikeAPage(rest)) {
          streamOver = true;  // a page cut off by the end of the file stays as it is
          break;
        }
        // Bytes a reader skips: they stay as they are, up to the page it finds next.
        ogg_page next;
        uint64_t nextAt = 0;
        scanner.NewSearch();
        switch (scanner.Next(at + done, UINT64_MAX, next, nextAt)) {
          case OggPageScanner::Result::Page: junkEnd = nextAt; break;
          case OggPageScanner::Result::End:
            // End has two meanings: the scanner stopped searching, or no page follows and the rest
            // of the file is copied as junk.
            if (scanner.gaveUp()) return CopyResult::TooMuchJunk;
            junkEnd = region.fileSize;
            break;
          case OggPageScanner::Result::Limit:
          case OggPageScanner::Result::ReadError: return CopyResult::Failed;
        }
        break;
      }
      if (page->flags & kOggFirstPage) {
        streamOver = true;  // the next link of a chain
        break;
      }
      if (page->serial == region.serial) {
        uint8_t* p = block.data() + done;
        // Unsigned wrap-around makes a negative shift work: from 5 header pages to 3, shift is
        // 2^32 - 2 and sequence 5 becomes 3.
        uint32_t moved = page->sequence + shift;
        WriteLE32(p + kOggSequenceOffset, moved);
        WriteLE32(p + kOggChecksumOffset,
                  OggCrcAfterFieldChange(page->checksum, page->size(), kOggSequenceOffset, page->sequence, moved));
        // The last page still needs its new number, so it is counted as done before the loop
        // stops.
        if (page->flags & kOggLastPage) streamOver = true;
      }
      done += page->size();
      if (streamOver) break;
    }
    if (!temp.Write(block.data(), done)) return CopyResult::Failed;
    at += done;
    if (junkEnd > at) {  // (the scanner only finds pages past the ones done)
      // Copied from the file and not from block, because the junk can reach past the bytes read.
      if (!temp.CopyFrom(fd, (int64_t)at, (int64_t)(junkEnd - at))) return CopyResult::Failed;
      at = junkEnd;
    }
  }
  if (at < region.fileSize && !temp.CopyFrom(fd, (int64_t)at, (int64_t)(region.fileSize - at))) return CopyResult::Failed;
  return CopyResult::Done;
}

}  // namespace

std::optional<OggHeaderRegion> ReadOggHeaderRegion(int fd, size_t packetCount) {
  struct stat st;
  if (packetCount == 0 || ::fstat(fd, &st) != 0) return std::nullopt;
  HeadReader head(fd);
  OggHeaderRegion region;
  region.fileSize = (uint64_t)st.st_size;
  OggPacketBytes pending;
  uint64_t at = 0;
  while (region.packets.size() < packetCount) {
    if (!head.Ensure(at + kOggPageHeaderSize)) return std::nullopt;
    std::optional<OggPageHeader> page = ParseOggPageHeader(head.At(at, kOggPageHeaderSize + 255));
    if (!page && head.Ensure(at + kOggPageHeaderSize + 255))
      page = ParseOggPageHeader(head.At(at, kOggPageHeaderSize + 255));
    if (!page || !head.Ensure(at + page->size())) return std::nullopt;
    std::span<const uint8_t> bytes = head.At(at, page->size());
    // Ensure may have moved the buffer since the first parse, so the page is parsed again from the
    // bytes as they lie now.
    page = ParseOggPageHeader(bytes);
    if (!page || !OggPageChecksumHolds(bytes) || (page->flags & kOggLastPage)) return std::nullopt;
    bool first = region.pageCount == 0;
    if (first) {
      if (!(page->flags & kOggFirstPage)) return std::nullopt;
      region.serial = page->serial;
      region.firstSequence = page->sequence;
    } else if ((page->flags & kOggFirstPage) || page->serial != region.serial ||
               page->sequence != region.firstSequence + (uint32_t)region.pageCount) {
      return std::nullopt;
    }
    // The continued flag must agree with whether a packet is still open, or pieces of different
    // packets would be joined.
    if (bool(page->flags & kOggContinued) != !pending.empty() || page->lacing.empty()) return std::nullopt;
    size_t offset = page->headerSize;
    for (size_t i = 0; i < page->lacing.size(); ++i) {
      if (region.packets.size() == packetCount) return std::nullopt;  // audio shares the last header page
      uint8_t v = page->lacing[i];
      pending.insert(pending.end(), bytes.begin() + (long)offset, bytes.begin() + (long)(offset + v));
      offset += v;
      // A lacing value below 255 ends the packet: 600 bytes come as 255, 255, 90, and 510 bytes as
      // 255, 255, 0. The clear gives the moved-from vector a known state.
      if (v < 255) region.packets.push_back(std::move(pending)), pending.clear();
    }
    ++region.pageCount;
    at += page->size();
    if (first && (region.packets.size() != 1 || !pending.empty())) return std::nullopt;
  }
  if (!pending.empty()) return std::nullopt;
  region.end = at;
  return region;
}

uint64_t MaxInPlacePadding(const OggHeaderRegion& region) {
  // The min keeps the unsigned difference from wrapping. With 5,000,000 bytes after the headers
  // the limit is 10240 + 50000 = 60240.
  return 10 * 1024 + (region.fileSize - std::min(region.fileSize, region.end)) / 100;
}

WriteOutcome WriteOggHeaderPackets(WriteTarget& target, const OggHeaderRegion& region,
                                     const std::vector<OggPacketBytes>& packets, int paddedPacket) {
  const int fd = target.fd();
  // The cast keeps the comparison signed; otherwise -1, for no padded packet, would become a huge
  // index and be refused.
  if (packets.size() != region.packets.size() || paddedPacket >= (int)packets.size() || region.pageCount == 0)
    return WriteOutcome::Refuse("the header packets do not match the stream");

  std::optional<size_t> fitting = FittingPadding(region, packets, paddedPacket);
  if (fitting && *fitting <= MaxInPlacePadding(region)) {
    std::optional<std::vector<uint8_t>> pages =
        BuildHeaderPages(region.serial, region.firstSequence, WithPadding(packets, paddedPacket, *fitting),
                         region.pageCount - 1);
    // Nothing in the file is touched until the built pages are known to end exactly at region.end,
    // where the bytes to be kept begin.
    if (pages && pages->size() == region.end) {
      InPlacePatch patch(target);
      if (!patch.ok()) return Failed(errno, "opening the file for writing");
      patch.Write(0, std::move(*pages));
      if (!patch.Apply()) return Failed(errno, "writing the header pages");
      return WriteOutcome::Done();
    }
  }

  TempFileBeside temp(target);
  if (!temp.ok()) return Failed(errno, "creating the new file");
  size_t padding = paddedPacket >= 0 ? (size_t)GrowthPadding(packets[(size_t)paddedPacket].size()) : 0;
  // With the same number of header pages the later sequence numbers remain right, so the rest is
  // copied without being parsed. The wanted padding is raised or lowered where that keeps the
  // count.
  if (std::optional<size_t> sameCount = PaddingForPageCount(region, packets, paddedPacket, padding)) {
    std::optional<std::vector<uint8_t>> pages = BuildHeaderPages(
        region.serial, region.firstSequence, WithPadding(packets, paddedPacket, *sameCount), region.pageCount - 1);
    if (!pages) return WriteOutcome::Refuse("the header packets do not fit Ogg pages");
    if (!temp.Write(pages->data(), pages->size()) ||
        !temp.CopyFrom(fd, (int64_t)region.end, (int64_t)(region.fileSize - region.end)))
      return Failed(errno, "writing the new file");
  } else {
    std::optional<std::vector<uint8_t>> pages =
        BuildHeaderPages(region.serial, region.firstSequence, WithPadding(packets, paddedPacket, padding), 0);
    if (!pages) return WriteOutcome::Refuse("the header packets do not fit Ogg pages");
    if (!temp.Write(pages->data(), pages->size())) return Failed(errno, "writing the new file");
    uint32_t shift = (uint32_t)(CountPages(*pages) - region.pageCount);
    switch (CopyRenumbered(fd, region, shift, temp)) {
      case CopyResult::Done: break;
      case CopyResult::Failed: return Failed(errno, "writing the new file");
      case CopyResult::TooMuchJunk: return WriteOutcome::Refuse("too many bytes among the pages begin no page");
    }
  }
  // Commit comes last, once everything is written; each failure above returns without it.
  if (!temp.Commit()) return Failed(errno, "replacing the file");
  return WriteOutcome::Done();
}

}  // namespace vlm
