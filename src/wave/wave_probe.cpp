#include "vlm/chunk_walk.h"
#include "vlm/riff.h"
#include "wave/wave_chunk_ids.h"
#include "wave/wave_format.h"

namespace vlm {

// A RIFF WAVE file, or its 64-bit twin (RF64 or BW64), as the reader reads it.
int ProbeWAVFile(const ByteSource& file) {
  RiffFile f;
  if (!f.Open(file)) return -2;
  ChunkInfo riff;
  LargeSizes sizes;
  bool found = FindLargeRiffForm(f.bytes(), wave::kWave, &riff, &sizes);
  if (!f.Close()) return -2;
  return found ? 1 : 0;
}

}  // namespace vlm
