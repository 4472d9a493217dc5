// What the writer needs to know of a WAVE file before it changes anything:
// where the data chunk ends, the tag area behind it (the chunks a reader
// sees there and the free JUNK slots), which chunks the writer owns (LIST
// INFO, LIST adtl, "cue " and a text DISP), which other chunks and entries it
// carries over, and what the tags say now.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/riff_info.h"
#include "vlm/riff.h"

namespace vlm::wave {

struct WaveLayout {
  uint64_t riffDataOffset = 0;  // of the form type; the RIFF size is stored just before it
  uint64_t riffEnd = 0;         // as the RIFF size says
  uint64_t fileLength = 0;
  uint64_t dataEnd = 0;         // behind the data chunk's data
  bool padMissing = false;      // an odd data chunk at the end of the file without its pad byte
  // The tag area: from behind the data chunk's pad byte (where the chunk
  // header that the writer flips lies) to the end of the last chunk within
  // the RIFF chunk.
  uint64_t areaStart = 0;
  uint64_t areaEnd = 0;
  // The chunks other than JUNK in the area lie in [visibleStart, visibleEnd)
  // (both areaEnd when there are none).
  uint64_t visibleStart = 0;
  uint64_t visibleEnd = 0;
  // The free slots: the data of a JUNK chunk at the start of the area, and of
  // one right behind the last visible chunk (0: none).
  uint64_t frontJunkEnd = 0;
  uint64_t backJunkAt = 0, backJunkEnd = 0;
  // Bytes behind the RIFF chunk (an appended ID3v1 tag, padding): they stay
  // behind it.
  uint64_t trailingStart = 0;
  // A JUNK chunk behind the RIFF chunk that reaches to the end of the file:
  // what a write killed before the RIFF size took its chunks in leaves. It
  // holds nothing and goes (the file ends at abandonedFrom).
  uint64_t abandonedFrom = 0;
  // Owned chunks before the data chunk, by header offset: a write turns them
  // into JUNK, which takes the rewrite path.
  std::vector<uint64_t> ownedBeforeData;
  // The RIFF size does not hold what the reader reads, or says more than the
  // file holds: a write lays the file out anew once.
  bool riffSizeWrong = false;
  // Chunks of other kinds in the area, in file order.
  std::vector<ChunkInfo> carriedChunks;
  // The first "id3 " or "ID3 " chunk the reader sees (size and offset 0:
  // none), before the data chunk or among the carried ones.
  ChunkInfo id3Chunk;
  bool id3BeforeData = false;
  // Entries of the old LIST INFO and LIST adtl chunks the component does not know.
  std::vector<ChunkInfo> carriedInfo;
  std::vector<ChunkInfo> carriedAdtl;
  // The tags as a read of the file gives them.
  riffinfo::InfoTags tags;
};

// Fills the layout. An empty answer when the file is one the writer may
// change; otherwise why not: no RIFF WAVE, "fmt " or data chunk, a data
// chunk reaching past the end of the file or recorded as 0 bytes while audio
// follows, or bytes behind the data chunk that are not a clean run of chunks
// (the writer never writes over audio).
std::string ScanWaveLayout(RiffFile& f, WaveLayout* layout);

}  // namespace vlm::wave
