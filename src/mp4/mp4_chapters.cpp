/*
 * Turns either kind of chapter storage into one list of start times and titles. The Nero path
 * decodes a single box body from front to back. The track path takes the first listed track that
 * holds text and joins three of its sample tables. Their order matters: the sizes bound the
 * offsets and the offsets bound the times, so one index is valid in all three vectors. The titles
 * are fetched from the sample data only after that.
 */
#include "mp4/mp4_chapters.h"

#include <algorithm>

#include "mp4/body_reader.h"
#include "mp4/mp4_track.h"
#include "vlm/endian.h"
#include "vlm/trace.h"

namespace vlm {
namespace {

constexpr uint64_t kNeroTimescale = 10000000;
// The sample tables of a chapter track are read whole up to this size.
constexpr size_t kMaxTableBody = 1 << 20;
// The longest title read from a sample.
constexpr size_t kMaxTitle = 1 << 12;

// A missing table, an oversized one and an unreadable one all come back as nothing, so callers
// treat them alike.
std::optional<std::vector<uint8_t>> Table(const ByteSource& bytes, const Mp4Box& stbl, uint32_t type) {
  std::optional<Mp4Box> box = FindChild(bytes, stbl, type);
  if (!box) return std::nullopt;
  return ReadBody(bytes, *box, kMaxTableBody);
}

std::optional<Mp4Box> TrackOfId(const ByteSource& bytes, const Mp4Box& moov, uint32_t id) {
  BoxWalk walk(bytes, moov);
  // A trak whose id cannot be read compares unequal to every id and is passed over.
  while (std::optional<Mp4Box> trak = walk.Next())
    if (trak->is(BoxType("trak")) && ReadTrackId(bytes, *trak) == id) return trak;
  return std::nullopt;
}

// Where each of the first count samples of a track starts, from its chunk
// offsets and the sample-to-chunk table; fewer when the tables end early.
std::vector<uint64_t> SampleOffsets(const ByteSource& bytes, const Mp4Box& stbl, const std::vector<uint32_t>& sizes) {
  std::vector<uint64_t> offsets;
  std::vector<uint64_t> chunks;
  bool wide = false;
  std::optional<std::vector<uint8_t>> stco = Table(bytes, stbl, BoxType("stco"));
  // The 64-bit offsets are tried only when no 32-bit table was read; wide then makes the loop
  // below take eight bytes an entry.
  if (!stco && (stco = Table(bytes, stbl, BoxType("co64")))) wide = true;
  std::optional<std::vector<uint8_t>> stsc = Table(bytes, stbl, BoxType("stsc"));
  if (!stco || !stsc) return offsets;
  BodyReader co(*stco);
  co.Skip(4);
  uint32_t chunkCount = co.U32();
  // The sample count caps the list, whatever number of chunks the table claims.
  for (uint32_t i = 0; i < chunkCount && co.ok() && chunks.size() < sizes.size(); ++i) {
    uint64_t at = wide ? co.U64() : co.U32();
    if (co.ok()) chunks.push_back(at);
  }
  BodyReader sc(*stsc);
  sc.Skip(4);
  uint32_t entries = sc.U32();
  struct Run {
    uint32_t firstChunk, samples;
  };
  std::vector<Run> runs;
  for (uint32_t i = 0; i < entries && sc.ok() && runs.size() < sizes.size(); ++i) {
    Run run{sc.U32(), sc.U32()};
    // The third field of an entry, the sample description index, is not needed to place samples.
    sc.Skip(4);
    if (sc.ok()) runs.push_back(run);
  }
  size_t run = 0;
  // firstChunk counts from 1 and chunk from 0, hence the + 1. A run lasts until the next one's
  // first chunk: with runs {1, 3} and {3, 1}, chunks 0 and 1 hold three samples each and chunk 2
  // holds one.
  for (size_t chunk = 0; chunk < chunks.size() && offsets.size() < sizes.size(); ++chunk) {
    while (run + 1 < runs.size() && runs[run + 1].firstChunk <= chunk + 1) ++run;
    if (runs.empty()) break;
    uint64_t at = chunks[chunk];
    // Samples lie back to back in a chunk: one at 1000 with sizes 10 and 20 gives the offsets 1000
    // and 1010.
    for (uint32_t s = 0; s < runs[run].samples && offsets.size() < sizes.size(); ++s) {
      offsets.push_back(at);
      at += sizes[offsets.size() - 1];
    }
  }
  return offsets;
}

// The sizes of the first samples of a track, at most kMaxChapters of them.
std::vector<uint32_t> SampleSizes(const ByteSource& bytes, const Mp4Box& stbl) {
  std::vector<uint32_t> sizes;
  std::optional<std::vector<uint8_t>> stsz = Table(bytes, stbl, BoxType("stsz"));
  if (!stsz) return sizes;
  BodyReader in(*stsz);
  in.Skip(4);
  uint32_t fixed = in.U32();
  uint32_t count = in.U32();
  for (uint32_t i = 0; i < count && in.ok() && sizes.size() < kMaxChapters; ++i) {
    // A nonzero fixed size means that no table follows, so the loop repeats it up to the count or
    // kMaxChapters.
    uint32_t size = fixed ? fixed : in.U32();
    if (in.ok()) sizes.push_back(size);
  }
  return sizes;
}

// The start of each sample in the track's time scale, from its time-to-sample table.
std::vector<uint64_t> SampleTimes(const ByteSource& bytes, const Mp4Box& stbl, size_t count) {
  std::vector<uint64_t> times;
  std::optional<std::vector<uint8_t>> stts = Table(bytes, stbl, BoxType("stts"));
  if (!stts) return times;
  BodyReader in(*stts);
  in.Skip(4);
  uint32_t entries = in.U32();
  uint64_t time = 0;
  for (uint32_t i = 0; i < entries && in.ok() && times.size() < count; ++i) {
    uint32_t samples = in.U32();
    uint32_t delta = in.U32();
    // Each time is stored before its delta is added, so the first sample starts at 0. Entries of 2
    // samples of 500 and 1 of 300 give 0, 500 and 1000.
    for (uint32_t s = 0; s < samples && in.ok() && times.size() < count; ++s) {
      times.push_back(time);
      time += delta;
    }
  }
  return times;
}

std::string SampleTitle(const ByteSource& bytes, uint64_t offset, uint32_t size) {
  if (size < 2) return {};
  uint8_t length[2];
  if (bytes.ReadAt(offset, length, 2) != 2) return {};
  // The stated length is held to the rest of the sample: 20 in a sample of 12 bytes gives 10. The
  // check for size < 2 above keeps the subtraction from wrapping.
  size_t n = std::min<size_t>({(size_t)LoadBE16(length), (size_t)size - 2, kMaxTitle});
  std::string title(n, '\0');
  // A short read leaves only the bytes that arrived, without zero padding.
  title.resize(bytes.ReadAt(offset + 2, title.data(), n));
  return title;
}

}  // namespace

Mp4Chapters ReadNeroChapters(const ByteSource& bytes, const Mp4Box& moov) {
  Mp4Chapters list;
  std::optional<Mp4Box> chpl = FindPath(bytes, moov, {BoxType("udta"), BoxType("chpl")});
  if (!chpl) return list;
  std::optional<std::vector<uint8_t>> body = ReadBody(bytes, *chpl, kMaxTableBody);
  if (!body) return list;
  BodyReader in(*body);
  uint8_t version = in.U8();
  in.Skip(3);
  // Version 1 has four more bytes before the count.
  if (version == 1) in.Skip(4);
  uint32_t count = in.U8();
  list.timescale = kNeroTimescale;
  for (uint32_t i = 0; i < count && in.ok(); ++i) {
    Mp4Chapter chapter;
    chapter.start = in.U64();
    chapter.title = std::string(in.Text(in.U8()));
    // An entry is kept only when read in full, so a cut list still gives the entries before the
    // cut.
    if (in.ok()) list.chapters.push_back(std::move(chapter));
  }
  if (!in.ok()) VLM_TRACE("mp4: the chapter list at %llu ends inside an entry", (unsigned long long)chpl->offset);
  return list;
}

Mp4Chapters ReadTrackChapters(const ByteSource& bytes, const Mp4Box& moov, const std::vector<uint32_t>& trackIds) {
  Mp4Chapters list;
  for (uint32_t id : trackIds) {
    std::optional<Mp4Box> trak = TrackOfId(bytes, moov, id);
    if (!trak) continue;
    uint32_t handler = ReadHandler(bytes, *trak);
    if (handler != BoxType("text") && handler != BoxType("sbtl")) continue;
    std::optional<MediaTime> time = ReadMediaHeader(bytes, *trak);
    std::optional<Mp4Box> stbl = FindPath(bytes, *trak, {BoxType("mdia"), BoxType("minf"), BoxType("stbl")});
    if (!time || !stbl) continue;
    std::vector<uint32_t> sizes = SampleSizes(bytes, *stbl);
    std::vector<uint64_t> offsets = SampleOffsets(bytes, *stbl, sizes);
    std::vector<uint64_t> times = SampleTimes(bytes, *stbl, offsets.size());
    list.timescale = time->timescale;
    for (size_t i = 0; i < times.size(); ++i) list.chapters.push_back({times[i], SampleTitle(bytes, offsets[i], sizes[i])});
    // The first usable text track ends the search, even when its tables gave no chapters.
    return list;
  }
  return list;
}

}  // namespace vlm
