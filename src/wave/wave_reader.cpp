// The RIFF WAVE reader: format, data size, INFO tags, the DISP title and the
// cue points with their labels, notes and texts.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "vlm/acm.h"
#include "vlm/chunk_walk.h"
#include "vlm/codepage.h"
#include "vlm/endian.h"
#include "vlm/muldiv.h"
#include "vlm/riff.h"
#include "vlm/trace.h"
#include "vlm/waveformat.h"
#include "common/acm_format_description.h"
#include "common/riff_info.h"
#include "wave/bext_chunk.h"
#include "wave/broadcast_keys.h"
#include "wave/cart_chunk.h"
#include "wave/wave_chunk_ids.h"
#include "wave/wave_format.h"
#include "wave/wave_id3_chunk.h"

namespace vlm {
namespace {

using namespace wave;

class WaveReader {
 public:
  WaveReader(AudioState& state, RiffFile& file) : state_(state), f_(file) {}

  // False when the file is to be treated as unreadable.
  bool ReadChunks();
  bool Finish(uint64_t fileLength);

 private:
  bool ReadFmt(const ChunkInfo& ck);
  bool ReadCue(const ChunkInfo& ck);
  // The start of the chunk's data, at most `most` bytes, as far as the file
  // holds it; false on an I/O error.
  bool ReadChunkStart(const ChunkInfo& ck, size_t most, std::vector<uint8_t>* data);
  bool ReadAdtlList(const ChunkInfo& list);
  bool ReadAdtlEntry(const ChunkInfo& entry);
  bool ReadCueText(const ChunkInfo& entry, Bstr* field);
  // The cue at a 1-based place among those read.
  CCuePoint* CueAt(size_t place) const;

  AudioState& state_;
  RiffFile& f_;
  uint8_t format_[kWaveFormatBlockSize] = {};
  uint64_t dataSize_ = 0;
  // Sizes the headers do not hold (RF64 and BW64, or a streamed file).
  LargeSizes largeSizes_;
  InfoTags tags_;
  bool sawId3_ = false;
  std::optional<Id3ChunkTag> id3_;
  // The first bext and cart chunks count; one too short for its fixed
  // fields is passed over, as an unknown chunk is.
  bool sawBext_ = false;
  std::optional<BextChunk> bext_;
  bool sawCart_ = false;
  std::optional<CartChunk> cart_;
  std::vector<ChunkInfo> adtlLists_;
  // Adtl entries name cues by their place in the cue chunks. The cues read
  // follow one another in the list until it is sorted; every 16th is kept
  // to reach any of them in a few steps (a pointer per cue would cost more
  // than a tenth of the list again).
  static constexpr size_t kStride = 16;
  std::vector<CCuePoint*> everyStride_;
  size_t cuesRead_ = 0;
  int32_t namedLast_ = 0;
};

WORD ExtraSize(const uint8_t* format) { return LoadLE16(format + 16); }

bool WaveReader::ReadChunks() {
  ChunkInfo riff;
  if (!FindLargeRiffForm(f_.bytes(), kWave, &riff, &largeSizes_)) {
    VLM_TRACE("wave: no RIFF chunk of form WAVE at the start of the file (nor an RF64 or BW64 one)");
    return false;
  }
  // A chunk reaching past the RIFF chunk ends the walk; what came before stands.
  ChunkWalk chunks(f_.bytes(), riff, {.largeSizes = &largeSizes_});
  ChunkInfo ck;
  while (chunks.Next(&ck)) {
    bool ok = true;
    if (ck.id == kFmt) {
      ok = ReadFmt(ck);
    } else if (ck.id == kData) {
      dataSize_ = ck.size;
    } else if (ck.id == kCue) {
      ok = ReadCue(ck);
    } else if (ck.id == kDisp) {
      ok = ReadDisp(f_, ck, &tags_);
    } else if (ck.id == kListId && ck.type == kInfo) {
      ok = ReadInfoList(f_, ck, &tags_);
    } else if (IsId3ChunkId(ck.id) && !sawId3_) {
      // The first such chunk counts, as it does for the writer.
      sawId3_ = true;
      id3_ = ReadId3Chunk(f_, ck);
    } else if (ck.id == kBext && !sawBext_) {
      // The first bext chunk counts.
      sawBext_ = true;
      std::vector<uint8_t> data;
      ok = ReadChunkStart(ck, kBextFixedSize + kMaxCodingHistory, &data);
      bext_ = ParseBext(data);
    } else if (ck.id == kCart && !sawCart_) {
      sawCart_ = true;
      std::vector<uint8_t> data;
      ok = ReadChunkStart(ck, kCartFixedSize + kMaxCartTagText, &data);
      cart_ = ParseCart(data);
    } else if (ck.id == kListId && ck.type == kAdtl) {
      // Read once all cues are known: an adtl list may stand before its cue chunk.
      adtlLists_.push_back(ck);
    }
    if (!ok) {
      VLM_TRACE("wave: chunk at %llu cannot be read; not read as RIFF WAVE", (unsigned long long)ck.headerOffset());
      return false;
    }
  }
  if (chunks.endedPastParent())
    VLM_TRACE("wave: chunk at %llu reaches past the RIFF chunk's end %llu; the walk stops there",
              (unsigned long long)chunks.position(), (unsigned long long)riff.dataEnd());
  for (const ChunkInfo& list : adtlLists_)
    if (!ReadAdtlList(list)) {
      VLM_TRACE("wave: adtl list at %llu cannot be read; not read as RIFF WAVE",
                (unsigned long long)list.headerOffset());
      return false;
    }
  if (FAILED(AssignTags(tags_, IsDispLayout(tags_), state_))) return false;
  if (id3_ && FAILED(FillFromId3Chunk(*id3_, state_))) return false;
  // Without a year from INFO or the id3 chunk, the bext origination date gives it.
  if (state_.infoYear == 0 && bext_) state_.infoYear = OriginationYear(*bext_);
  if (bext_) AddBextKeys(*bext_, state_.tags);
  if (cart_) AddCartKeys(*cart_, state_.tags);
  return true;
}

bool WaveReader::ReadChunkStart(const ChunkInfo& ck, size_t most, std::vector<uint8_t>* data) {
  uint64_t held = f_.length() > ck.dataOffset ? f_.length() - ck.dataOffset : 0;
  data->resize((size_t)std::min<uint64_t>({ck.size, held, most}));
  f_.Seek(ck.dataOffset);
  int64_t got = f_.Read(ck, data->data(), data->size());
  if (got < 0) return false;
  data->resize((size_t)got);
  return true;
}

bool WaveReader::ReadFmt(const ChunkInfo& ck) {
  std::memset(format_, 0, sizeof format_);
  f_.Seek(ck.dataOffset);
  // A 16-byte chunk (the PCM layout without an extra size) leaves it 0.
  if (f_.Read(ck, format_, kWaveFormatHeaderSize) < 0) return false;
  WORD tag = LoadLE16(format_);
  if (tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT || tag == WAVE_FORMAT_ALAW ||
      tag == WAVE_FORMAT_MULAW) {
    StoreLE16(format_ + 16, 0);
    return true;
  }
  // The block keeps the first 162 extra bytes; the rest is no format the
  // installed converters read.
  WORD extra = std::min<WORD>(ExtraSize(format_), (WORD)kWaveFormatMaxExtra);
  StoreLE16(format_ + 16, extra);
  return extra == 0 || f_.Read(ck, format_ + kWaveFormatHeaderSize, extra) >= 0;
}

bool WaveReader::ReadCue(const ChunkInfo& ck) {
  uint8_t countBytes[4] = {};
  f_.Seek(ck.dataOffset);
  int64_t got = f_.Read(ck, countBytes, 4);
  if (got < 0) return false;
  uint32_t count = got == 4 ? LoadLE32(countBytes) : 0;
  // Only the records the chunk holds, and of those only the ones the file
  // holds; a record cut by the end of the file reads as zero.
  uint64_t end = std::min(ck.dataEnd(), f_.length());
  uint64_t held = ck.size >= 4 ? (ck.size - 4) / kCueRecordSize : 0;
  uint64_t inFile = end > f_.position() ? end - f_.position() : 0;
  uint64_t present = (inFile + kCueRecordSize - 1) / kCueRecordSize;
  uint64_t records = std::min<uint64_t>({count, held, present});
  const uint64_t room = kMostCuesRead - std::min<uint64_t>(cuesRead_, kMostCuesRead);
  if (records > room) {
    VLM_TRACE("wave: cue chunk at %llu holds %llu cues; %llu are read, the rest left out",
              (unsigned long long)ck.headerOffset(), (unsigned long long)records, (unsigned long long)room);
    state_.cuesLeftUnread += records - room;
    records = room;
  }
  // Read in blocks, so memory follows the cues, not the chunk's size field.
  state_.cues.Reserve((size_t)records);
  std::vector<uint8_t> block(4096 * kCueRecordSize);
  for (uint64_t done = 0; done < records;) {
    size_t n = (size_t)std::min<uint64_t>(records - done, 4096);
    std::fill(block.begin(), block.end(), 0);
    if (f_.Read(ck, block.data(), n * kCueRecordSize) < 0) return false;
    for (size_t i = 0; i < n; ++i) {
      CueValues v;
      v.position = LoadLE32(block.data() + i * kCueRecordSize + 4);
      if (!state_.cues.InsertAfterCurrent(v)) return false;
      if (cuesRead_ % kStride == 0) everyStride_.push_back(state_.cues.current());
      ++cuesRead_;
    }
    done += n;
  }
  return true;
}

bool WaveReader::ReadAdtlList(const ChunkInfo& list) {
  // Labels, notes and texts name cues of a cue chunk.
  if (cuesRead_ == 0) return true;
  ChunkWalk entries(f_.bytes(), list);
  ChunkInfo sub;
  while (entries.Next(&sub))
    if (!ReadAdtlEntry(sub)) return false;
  if (entries.endedPastParent())
    VLM_TRACE("wave: adtl entry at %llu reaches past its list; the rest of the list is not read",
              (unsigned long long)entries.position());
  return true;
}

CCuePoint* WaveReader::CueAt(size_t place) const {
  CCuePoint* c = everyStride_[(place - 1) / kStride];
  for (size_t i = (place - 1) % kStride; i > 0; --i) c = c->next;
  return c;
}

bool WaveReader::ReadCueText(const ChunkInfo& entry, Bstr* field) {
  StoredText t;
  if (!ReadStoredText(f_, entry, &t)) return false;
  Bstr s(AnsiToWide(t.bytes));
  if (!s.get()) return false;
  *field = std::move(s);
  return true;
}

bool WaveReader::ReadAdtlEntry(const ChunkInfo& entry) {
  bool labelOrNote = entry.id == kLabl || entry.id == kNote;
  if (!labelOrNote && entry.id != kLtxt) return true;
  if (labelOrNote && entry.size < 4) return true;
  size_t fixed = labelOrNote ? 4 : kLtxtFixedSize;
  uint8_t head[kLtxtFixedSize] = {};
  f_.Seek(entry.dataOffset);
  if (f_.Read(entry, head, fixed) < 0) return false;
  // Entries name a cue by its place in the cue chunks; out of range they
  // name the first or the last.
  uint32_t id = LoadLE32(head);
  size_t count = cuesRead_;
  size_t place = id < 1 ? 1 : id > count ? count : id;
  namedLast_ = (int32_t)place;
  CCuePoint* cue = CueAt(place);
  if (labelOrNote) return ReadCueText(entry, entry.id == kLabl ? &cue->label : &cue->note);
  cue->length = LoadLE32(head + 4);
  cue->country = LoadLE16(head + 12);
  cue->language = LoadLE16(head + 14);
  cue->dialect = LoadLE16(head + 16);
  cue->codePage = LoadLE16(head + 18);
  return entry.size <= kLtxtFixedSize || ReadCueText(entry, &cue->text);
}

bool WaveReader::Finish(uint64_t fileLength) {
  // The cursor stays on the cue named last, or else the one inserted last.
  if (namedLast_ > 0) state_.cues.SetCurrent(namedLast_);
  // A cue without a text reads as the empty text, as one written without it
  // does after a round trip; they share one string.
  CCuePoint* c = everyStride_.empty() ? nullptr : everyStride_.front();
  for (size_t i = 0; i < cuesRead_; ++i, c = c->next)
    if (!c->text.get()) c->text = Bstr::SharedEmpty();
  state_.cues.SortByPosition();
  WAVEFORMATEX source = ReadWaveFormatHeader(format_);
  size_t formatSize = kWaveFormatHeaderSize + source.cbSize;
  DWORD largest = 0;
  if (acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT, &largest) != MMSYSERR_NOERROR) largest = 0;
  std::vector<uint8_t> target(std::max<size_t>(largest, formatSize), 0);
  WAVEFORMATEX decoded;
  if (source.wFormatTag == WAVE_FORMAT_PCM) {
    decoded = source;
    decoded.cbSize = 0;
  } else {
    if (acmFormatSuggest(std::span(format_, formatSize), target) != MMSYSERR_NOERROR) {
      VLM_TRACE("wave: no converter decodes format tag 0x%04X (0 also when no fmt chunk was read); not read",
                (unsigned)source.wFormatTag);
      return false;
    }
    decoded = ReadWaveFormatHeader(target);
  }
  state_.FormatTag = source.wFormatTag;
  state_.Frequency = SaturatedLong(decoded.nSamplesPerSec);
  state_.Channels = decoded.nChannels;
  state_.BitsPerSample = decoded.wBitsPerSample;
  state_.Bitrate = SaturatedLong((uint64_t)source.nAvgBytesPerSec * 8u);
  uint64_t frames = DescribeAcmFormat(std::span(format_, formatSize), decoded, dataSize_, state_);
  state_.Duration = DurationMs(frames, decoded.nSamplesPerSec);
  state_.Size = SaturatedLong(fileLength);
  // The exact figures of files past 32 bits (RF64, streams): frames are held to 2^62.
  state_.wideSamples = (int64_t)frames;
  if (decoded.nSamplesPerSec)
    state_.wideDuration =
        (double)(uint64_t)(((unsigned __int128)frames * 1000 + decoded.nSamplesPerSec / 2) / decoded.nSamplesPerSec);
  state_.wideSize = (int64_t)fileLength;
  return true;
}

}  // namespace

void ReadWaveFile(AudioState& state, const ByteSource& bytes, const FileName&) {
  RiffFile file;
  if (!file.Open(bytes)) {
    state.Type = TYPE_NONE;
    return;
  }
  WaveReader reader(state, file);
  bool ok = reader.ReadChunks();
  // The length seen at the open: the file is not opened again for it.
  const uint64_t length = file.length();
  ok = file.Close() && ok;
  if (ok && reader.Finish(length)) return;
  state.Type = TYPE_NONE;
  state.ResetInformation();
}

}  // namespace vlm
