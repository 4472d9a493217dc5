// The parts of an Ogg Opus file that the reader looks at: the header pages
// of the first logical stream, and the granule position of its last page.
// Only a chained file (whose last page belongs to another stream) is read
// from end to end.
#pragma once
#include <cstdint>
#include <vector>

#include "opus/opus_head.h"
#include "vlm/byte_source.h"

namespace vlm {

struct OpusStreamStart {
  uint32_t serial = 0;
  OpusHead head;
  std::vector<uint8_t> tags;  // the OpusTags packet when it was read whole
  uint64_t headersEnd = 0;    // the offset after the page that ends the headers
};

// False unless the file's first page begins a stream with a valid OpusHead.
// The comment packet is left empty when it cannot be read whole.
bool ReadOpusStart(const ByteSource& in, OpusStreamStart& start);

struct OpusStreamEnd {
  bool chained = false;     // the last page belongs to another logical stream
  int64_t granule = -1;     // of the last page of the stream that has one
};

OpusStreamEnd FindOpusStreamEnd(const ByteSource& in, const OpusStreamStart& start);

// The samples of every Opus link from the start of the file on: each link's
// last granule position less its pre-skip.
uint64_t ChainedOpusSamples(const ByteSource& in);

}  // namespace vlm
