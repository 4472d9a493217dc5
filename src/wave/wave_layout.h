// What the writer needs to know of a WAVE file before it changes anything:
// where the data chunk ends, which chunks it owns (LIST INFO, LIST adtl,
// "cue " and a text DISP) and which other chunks and entries it carries over.
#pragma once
#include <cstdint>
#include <vector>

#include "vlm/riff.h"

namespace vlm::wave {

struct SubChunk {
  FOURCC id = 0;
  std::vector<uint8_t> data;
};

struct WaveLayout {
  uint64_t riffDataOffset = 0;  // of the form type; the RIFF size is stored just before it
  uint64_t dataEnd = 0;         // behind the data chunk's data (its pad byte may follow)
  bool dataIsOdd = false;
  // Owned chunks before the data chunk, by header offset: their id becomes "JUNK".
  std::vector<uint64_t> ownedBeforeData;
  // Chunks of other kinds behind the data chunk, in file order.
  std::vector<ChunkInfo> carriedChunks;
  // Entries of the old LIST INFO and LIST adtl chunks the component does not know.
  std::vector<SubChunk> carriedInfo;
  std::vector<SubChunk> carriedAdtl;
};

// Fills the layout; false when the file is not one the writer may change:
// no RIFF WAVE or data chunk, a data chunk reaching past the end of the file
// or recorded as 0 bytes while audio follows, or bytes behind the data chunk
// that are not a clean run of chunks (the writer never writes over audio).
bool ScanWaveLayout(RiffFile& f, WaveLayout* layout);

}  // namespace vlm::wave
