// The RIFF WAVE reader: format, data size, INFO tags, the DISP title and the
// cue points with their labels, notes and texts.
#include <algorithm>
#include <cstring>
#include <vector>

#include "vlm/acm.h"
#include "vlm/codepage.h"
#include "vlm/endian.h"
#include "vlm/fileutil.h"
#include "vlm/muldiv.h"
#include "vlm/riff.h"
#include "vlm/waveformat.h"
#include "common/acm_format_description.h"
#include "wave/info_fields.h"
#include "wave/wave_chunk_ids.h"
#include "wave/wave_format.h"

namespace vlm {
namespace {

using namespace wave;

class WaveReader {
 public:
  WaveReader(AudioState& state, RiffFile& file) : state_(state), f_(file) {}

  // False when the file is to be treated as unreadable.
  bool ReadChunks();
  bool Finish(const std::string& path);

 private:
  bool ReadFmt(const ChunkInfo& ck);
  bool ReadCue(const ChunkInfo& ck);
  bool ReadDisp(const ChunkInfo& ck);
  bool ReadInfoList(const ChunkInfo& list);
  bool ReadInfoEntry(const ChunkInfo& entry);
  bool ReadAdtlList(const ChunkInfo& list);
  bool ReadAdtlEntry(const ChunkInfo& entry);
  // Visits each sub-chunk of a LIST that lies wholly inside it.
  template <class Handle>
  bool ForEachSubChunk(const ChunkInfo& list, Handle handle);
  void SelectCue(uint32_t identifier);

  AudioState& state_;
  RiffFile& f_;
  uint8_t format_[kWaveFormatBlockSize] = {};
  uint32_t dataSize_ = 0;
};

WORD ExtraSize(const uint8_t* format) { return LoadLE16(format + 16); }

bool SetCueString(BSTR* field, const std::string& ansi) {
  std::u16string wide = AnsiToWide(ansi);
  BSTR s = SysAllocStringLen(wide.data(), (UINT)wide.size());
  if (!s) return false;
  SysFreeString(*field);
  *field = s;
  return true;
}

bool WaveReader::ReadChunks() {
  ChunkInfo riff;
  if (!f_.DescendRiff(&riff, kWave)) return false;
  ChunkInfo ck;
  while (f_.Descend(&ck, &riff)) {
    // A chunk reaching past the RIFF chunk ends the walk; what came before stands.
    if (ck.dataEnd() > riff.dataEnd()) break;
    bool ok = true;
    if (ck.id == kFmt) {
      ok = ReadFmt(ck);
    } else if (ck.id == kData) {
      dataSize_ = ck.size;
    } else if (ck.id == kCue) {
      ok = ReadCue(ck);
    } else if (ck.id == kDisp) {
      ok = ReadDisp(ck);
    } else if (ck.id == kListId && ck.type == kInfo) {
      ok = ReadInfoList(ck);
    } else if (ck.id == kListId && ck.type == kAdtl) {
      ok = ReadAdtlList(ck);
    }
    if (!ok || !f_.Ascend(&ck)) return false;
  }
  return true;
}

bool WaveReader::ReadFmt(const ChunkInfo& ck) {
  std::memset(format_, 0, sizeof format_);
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
  std::vector<uint8_t> bytes;
  if (!f_.ReadRest(ck, &bytes)) return false;
  uint32_t count = bytes.size() >= 4 ? LoadLE32(bytes.data()) : 0;
  // Only the records the chunk holds, and of those only the ones the file holds.
  uint64_t held = ck.size >= 4 ? (ck.size - 4) / kCueRecordSize : 0;
  uint64_t present = bytes.size() > 4 ? (bytes.size() - 4 + kCueRecordSize - 1) / kCueRecordSize : 0;
  uint64_t records = std::min<uint64_t>({count, held, present});
  bytes.resize((size_t)(4 + records * kCueRecordSize), 0);
  for (uint64_t i = 0; i < records; ++i) {
    CueValues v;
    v.position = LoadLE32(bytes.data() + 4 + i * kCueRecordSize + 4);
    if (!state_.cues.InsertAfterCurrent(v)) return false;
  }
  return true;
}

bool WaveReader::ReadDisp(const ChunkInfo& ck) {
  if (ck.size < 4) return true;
  std::vector<uint8_t> bytes;
  if (!f_.ReadRest(ck, &bytes)) return false;
  if (bytes.size() < 4 || LoadLE32(bytes.data()) != kDispText) return true;
  return SUCCEEDED(state_.infoTitle.AssignAnsi(TextOf(std::span(bytes).subspan(4)).c_str()));
}

template <class Handle>
bool WaveReader::ForEachSubChunk(const ChunkInfo& list, Handle handle) {
  ChunkInfo sub;
  while (f_.Descend(&sub, &list)) {
    if (sub.dataEnd() > list.dataEnd()) break;
    if (!handle(sub) || !f_.Ascend(&sub)) return false;
  }
  return true;
}

bool WaveReader::ReadInfoList(const ChunkInfo& list) {
  return ForEachSubChunk(list, [this](const ChunkInfo& e) { return ReadInfoEntry(e); });
}

bool WaveReader::ReadInfoEntry(const ChunkInfo& entry) {
  if (!IsKnownInfoId(entry.id)) return true;
  std::vector<uint8_t> bytes;
  bool read = f_.ReadRest(entry, &bytes);
  std::string text = TextOf(bytes);
  // The numbers are taken from whatever arrived.
  if (entry.id == kIcrd) {
    state_.infoYear = LeadingNumber(text);
    return true;
  }
  if (entry.id == kItrk) {
    state_.infoTrack = (SHORT)(uint16_t)LeadingNumber(text);
    return true;
  }
  if (!read) return false;
  for (const InfoTextField& field : InfoTextFields())
    if (StringToFourCC(field.id) == entry.id) return SUCCEEDED((state_.*field.field).AssignAnsi(text.c_str()));
  return true;
}

bool WaveReader::ReadAdtlList(const ChunkInfo& list) {
  // Labels, notes and texts name cues of a cue chunk read before.
  if (state_.cues.count() == 0) return true;
  return ForEachSubChunk(list, [this](const ChunkInfo& e) { return ReadAdtlEntry(e); });
}

void WaveReader::SelectCue(uint32_t identifier) {
  // Entries name a cue by its place in the cue chunk; out of range they
  // name the first or the last.
  int32_t count = state_.cues.count();
  state_.cues.SetCurrent(identifier > (uint32_t)count ? count : (int32_t)identifier);
}

bool WaveReader::ReadAdtlEntry(const ChunkInfo& entry) {
  bool labelOrNote = entry.id == kLabl || entry.id == kNote;
  if (!labelOrNote && entry.id != kLtxt) return true;
  if (labelOrNote && entry.size < 4) return true;
  std::vector<uint8_t> bytes;
  if (!f_.ReadRest(entry, &bytes)) return false;
  size_t fixed = labelOrNote ? 4 : kLtxtFixedSize;
  std::vector<uint8_t> head(bytes.begin(), bytes.begin() + std::min(bytes.size(), fixed));
  head.resize(fixed, 0);
  std::span<const uint8_t> rest;
  if (bytes.size() > fixed) rest = std::span(bytes).subspan(fixed);
  SelectCue(LoadLE32(head.data()));
  CCuePoint* cue = state_.cues.current();
  if (labelOrNote) return SetCueString(entry.id == kLabl ? &cue->label : &cue->note, TextOf(rest));
  cue->length = LoadLE32(head.data() + 4);
  cue->country = LoadLE16(head.data() + 12);
  cue->language = LoadLE16(head.data() + 14);
  cue->dialect = LoadLE16(head.data() + 16);
  cue->codePage = LoadLE16(head.data() + 18);
  return entry.size <= kLtxtFixedSize || SetCueString(&cue->text, TextOf(rest));
}

bool WaveReader::Finish(const std::string& path) {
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
    if (acmFormatSuggest(std::span(format_, formatSize), target) != MMSYSERR_NOERROR) return false;
    decoded = ReadWaveFormatHeader(target);
  }
  state_.FormatTag = source.wFormatTag;
  state_.Frequency = (LONG)decoded.nSamplesPerSec;
  state_.Channels = decoded.nChannels;
  state_.BitsPerSample = decoded.wBitsPerSample;
  state_.Bitrate = (LONG)(source.nAvgBytesPerSec * 8u);
  state_.Samples = (LONG)dataSize_;
  DescribeAcmFormat(std::span(format_, formatSize), decoded, state_);
  state_.Duration = std::max(0, MulDiv(1000, state_.Samples, state_.Frequency));
  state_.Size = (LONG)(uint32_t)(uint64_t)FileLength(path);
  return true;
}

}  // namespace

void ReadWaveFile(AudioState& state, const FileName& name) {
  RiffFile file;
  if (!file.Open(name.path, RiffFile::Access::Read)) {
    state.Type = TYPE_NONE;
    return;
  }
  WaveReader reader(state, file);
  bool ok = reader.ReadChunks();
  ok = file.Close() && ok;
  if (ok && reader.Finish(name.path)) return;
  state.Type = TYPE_NONE;
  state.ResetInformation();
}

}  // namespace vlm
