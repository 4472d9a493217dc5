#include "vlm/riff.h"
#include "wave/wave_chunk_ids.h"
#include "wave/wave_format.h"

namespace vlm {

int ProbeWAVFile(const ByteSource& file) {
  RiffFile f;
  if (!f.Open(file)) return -2;
  ChunkInfo riff;
  bool found = f.DescendRiff(&riff, wave::kWave);
  if (!f.Close()) return -2;
  return found ? 1 : 0;
}

}  // namespace vlm
