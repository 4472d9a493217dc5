// Finding Ogg pages in a file or in memory as libogg's ogg_sync_pageseek
// finds them: a page is "OggS" with a right checksum, and bytes that begin
// no page are skipped up to the next 'O'. Every reader of Ogg pages (Vorbis,
// Opus, the header rewrite) finds them here. Unlike a sync buffer fed by
// small reads, the cost stays linear on any bytes: reads are large and
// positioned, holes of a sparse file are jumped over, a capture pattern
// whose version is not 0 (as in a run of "OggSOggS...") is refused before
// any checksum, and the work spent on capture patterns whose checksum is
// wrong has a ceiling per search, past which the bytes read as ending there.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <ogg/ogg.h>

#include "vlm/byte_source.h"
#include "ogg/ogg_page.h"

namespace vlm {

class OggPageScanner {
 public:
  // The bytes stay the caller's and must outlive the scanner.
  explicit OggPageScanner(const ByteSource& in);

  uint64_t size() const { return size_; }

  enum class Result { Page, Limit, End, ReadError };

  // The first page that starts at or after from and before limit. A page
  // that would reach past the end of the file ends the search (End), as it
  // does for a sync buffer that waits for more data. On Page, page views the
  // scanner's buffer until the next call, and at is its offset.
  Result Next(uint64_t from, uint64_t limit, ogg_page& page, uint64_t& at);
  // Starts a search: the ceiling counts from here (a new scanner starts one).
  void NewSearch() { wasted_ = 0; }
  // Whether the last End came from the ceiling rather than from the file's end.
  bool gaveUp() const;

 private:
  // Makes [offset, offset+size) readable in the buffer (fewer at the end of
  // the file); false on a read error.
  bool Fill(uint64_t offset, size_t size);
  const uint8_t* At(uint64_t offset) const { return buffer_.get() + (offset - start_); }
  // Whether the page at offset, of this size and with this checksum field,
  // was found whole before in this scanner's reads (a search that turns
  // back meets the same pages again).
  bool SeenWhole(uint64_t offset, size_t size, const uint8_t* page) const;
  void NoteWhole(uint64_t offset, size_t size, const uint8_t* page);
  uint64_t Buffered() const { return start_ + length_; }
  // The first offset at or after from that may hold data: past the holes of
  // a sparse file, the end when only a hole is left.
  uint64_t DataFrom(uint64_t from) const;

  const ByteSource& in_;
  uint64_t size_;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t length_ = 0, capacity_ = 0;
  uint64_t start_ = 0;
  size_t readSize_ = 0;
  uint64_t wasted_ = 0;  // bytes of this search's candidates whose checksum was wrong
  struct Checked {
    uint64_t offset = UINT64_MAX;
    size_t size = 0;
    uint32_t checksum = 0;
  };
  std::array<Checked, 16> checked_{};  // the pages whose checksum held last
  size_t nextChecked_ = 0;
};

}  // namespace vlm
