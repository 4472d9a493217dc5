// The RIFF WAVE writer. Everything up to the end of the data chunk stays
// where it is (the audio is never read or moved); the owned chunks are
// written anew behind it, followed by the other chunks that stood there.
#include <vector>

#include "vlm/endian.h"
#include "vlm/inplace_patch.h"
#include "vlm/riff.h"
#include "wave/wave_chunk_ids.h"
#include "wave/wave_chunk_writers.h"
#include "wave/wave_format.h"
#include "wave/wave_layout.h"

namespace vlm {
namespace {

using namespace wave;

// Appends the carried chunks from the file, each with a pad byte when odd.
bool CopyCarriedChunks(RiffFile& file, const std::vector<ChunkInfo>& chunks, RiffFile& out) {
  for (const ChunkInfo& ck : chunks) {
    uint8_t header[8];
    StoreLE32(header, ck.id);
    StoreLE32(header + 4, ck.size);
    std::vector<uint8_t> data;
    file.Seek(ck.dataOffset);
    if (!file.ReadRest(ck, &data) || data.size() != ck.size) return false;
    if (ck.size & 1) data.push_back(0);
    if (!out.Write(header, sizeof header) || !out.Write(data.data(), data.size())) return false;
  }
  return true;
}

}  // namespace

int WriteWaveFileChecked(AudioState& state, const FileName& name) {
  InPlacePatch patch(name.path);
  if (!patch.ok()) return 0;
  RiffFile file;
  if (!file.Open(name.path, RiffFile::Access::Read)) return 0;
  WaveLayout layout;
  if (!ScanWaveLayout(file, &layout)) return 0;

  // The new chunks begin behind the data chunk's pad byte, which is written
  // when the file lacks it.
  std::vector<uint8_t> tail;
  uint64_t writeAt = layout.dataEnd;
  RiffFile out;
  out.OpenMemory(&tail);
  if (layout.dataIsOdd) out.Write("", 1);
  if (!WriteInfoList(out, state, layout.carriedInfo) || !WriteCueChunks(out, state.cues, layout.carriedAdtl) ||
      !CopyCarriedChunks(file, layout.carriedChunks, out))
    return 0;
  file.Close();

  uint64_t newEnd = writeAt + tail.size();
  if (newEnd - layout.riffDataOffset > UINT32_MAX) return 0;
  patch.Write(writeAt, std::move(tail));
  std::vector<uint8_t> junk(4);
  StoreLE32(junk.data(), kJunk);
  for (uint64_t at : layout.ownedBeforeData) patch.Write(at, junk);
  patch.SetLength(newEnd);
  std::vector<uint8_t> riffSize(4);
  StoreLE32(riffSize.data(), (uint32_t)(newEnd - layout.riffDataOffset));
  patch.Write(layout.riffDataOffset - 4, std::move(riffSize));
  return patch.Apply() ? 1 : 0;
}

WriteOutcome WriteWaveFile(AudioState& state, const FileName& name) {
  return WriteWaveFileChecked(state, name) == 1 ? WriteOutcome::Done() : WriteOutcome::Refuse("not a RIFF WAVE layout that can be written");
}

namespace {
const char* const kWaveExtensions[] = {".wav", nullptr};
}  // namespace

const FormatDescriptor kWaveFormat = {TYPE_WAV, "RIFF WAVE", kWaveExtensions, ProbeWAVFile, ReadWaveFile,
                                      WriteWaveFile, true, true};

}  // namespace vlm
