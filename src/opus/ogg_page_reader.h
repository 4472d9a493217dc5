// Ogg pages read from a stretch of bytes at any offset: libogg finds each
// page and checks its CRC; bytes that begin no page are skipped.
#pragma once
#include <ogg/ogg.h>

#include <cstdint>

#include "common/random_access.h"

namespace vlm {

class OggPageReader {
 public:
  OggPageReader(const RandomAccess& in, uint64_t from, uint64_t to);
  ~OggPageReader();
  OggPageReader(const OggPageReader&) = delete;
  OggPageReader& operator=(const OggPageReader&) = delete;

  // The next whole page, or false at the end of the stretch. The page's bytes
  // live until the next call.
  bool Next(ogg_page* page);
  // The offset just past the last page returned (or skipped bytes).
  uint64_t position() const { return from_ + consumed_; }

  // Every "OggS" whose page fails its checks costs a CRC over up to 64 KiB;
  // past this many of them the stretch is taken as junk and the reading ends,
  // so that a file filled with false captures stays quick.
  static constexpr int kMaxFalseCaptures = 1024;

 private:
  static constexpr size_t kChunk = 64 * 1024;
  int falseCaptures_ = 0;

  const RandomAccess& in_;
  ogg_sync_state sync_;
  uint64_t from_, to_, next_;
  uint64_t consumed_ = 0;
};

}  // namespace vlm
