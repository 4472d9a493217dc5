// Reading and writing WAVE files built by the tests, through the reader and
// writer of this folder.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/audio_state.h"
#include "support/riff_builder.h"
#include "support/test_support.h"
#include "vlm/codepage.h"
#include "vlm/endian.h"
#include "vlm/fileutil.h"
#include "wave/wave_format.h"

namespace vlmtest {

inline vlm::FileName NameOf(const std::string& path) {
  vlm::FileName n;
  n.path = path;
  return n;
}

// As the dispatcher runs the reader: fields reset, the type from the extension.
inline void ReadWave(const std::string& path, vlm::AudioState& state) {
  state.ResetInformation();
  state.Type = TYPE_WAV;
  state.Size = (LONG)vlm::FileLength(path);
  vlm::ReadWaveFile(state, vlmtest::FileOnDisk(path), NameOf(path));
}

inline std::string U8(const vlm::TagText& t) { return t.isNull() ? "<null>" : t.ToUtf8(); }
inline std::string U8(BSTR s) { return s ? vlm::WideToUtf8(vlm::BstrView(s)) : "<null>"; }
inline std::string U8(const vlm::Bstr& s) { return U8(s.get()); }

inline void Put(vlm::TagText& t, const std::string& utf8) { t.AssignWide(*vlm::Utf8ToWide(utf8)); }

struct CueSummary {
  uint32_t position;
  std::string label;
  bool operator==(const CueSummary&) const = default;
};
inline std::vector<CueSummary> Cues(const vlm::AudioState& s) {
  std::vector<CueSummary> out;
  for (vlm::CCuePoint* c = s.cues.head(); c; c = c->next) out.push_back({c->position, U8(c->label)});
  return out;
}
inline void PrintTo(const CueSummary& c, std::ostream* os) { *os << c.position << ":" << c.label; }

inline Bytes Wave(std::initializer_list<Bytes> chunks) { return Riff("WAVE", chunks); }
// One 24-byte "cue " record naming the data chunk.
inline Bytes CueRecord(uint32_t id, uint32_t position) {
  return Concat({LE32(id), LE32(position), Text("data"), LE32(0), LE32(0), LE32(position)});
}
// A "cue " chunk of the positions, identified 1, 2, ...
inline Bytes CueChunk(std::initializer_list<uint32_t> positions) {
  Bytes b = LE32((uint32_t)positions.size());
  uint32_t id = 1;
  for (uint32_t p : positions) b = Concat({b, CueRecord(id++, p)});
  return Chunk("cue ", b);
}
// The small PCM file the writer tests start from.
inline Bytes Fmt() { return PcmFmt(1, 8000, 8); }
inline Bytes Audio() { return DataChunk(6, 0x80); }

// The chunks a reader walks inside the RIFF chunk, JUNK chunks left out, each
// with its header and pad byte: what the file says, wherever the writer put it.
inline Bytes VisibleChunks(const Bytes& file) {
  Bytes out;
  if (file.size() < 12) return out;
  uint64_t end = std::min<uint64_t>(8 + (uint64_t)vlm::LoadLE32(file.data() + 4), file.size());
  uint64_t pos = 12;
  while (pos + 8 <= end) {
    uint32_t size = vlm::LoadLE32(file.data() + pos + 4);
    uint64_t chunkEnd = pos + 8 + size;
    if (chunkEnd > end) break;
    if (!std::equal(file.begin() + (long)pos, file.begin() + (long)pos + 4, "JUNK")) {
      out.insert(out.end(), file.begin() + (long)pos, file.begin() + (long)std::min<uint64_t>(chunkEnd + (size & 1), end));
      if ((size & 1) && chunkEnd + 1 > end) out.push_back(0);
    }
    pos = chunkEnd + (size & 1);
  }
  return out;
}

class WaveFileTest : public ::testing::Test {
 protected:
  void Read(const Bytes& bytes) {
    WriteFile(path, bytes);
    ReadWave(path, state);
  }
  TempDir dir;
  std::string path = dir.File("t.wav");
  vlm::AudioState state;
};

}  // namespace vlmtest
