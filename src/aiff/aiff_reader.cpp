// The AIFF and AIFC reader: COMM's figures, the SSND data's size, the tags
// of the ID3 chunk and of the text chunks, COMT's comment and the MARK
// markers as cue points.
#include <algorithm>
#include <cmath>

#include "aiff/aiff_chunk_ids.h"
#include "aiff/aiff_common_chunk.h"
#include "aiff/aiff_format.h"
#include "aiff/aiff_id3_chunk.h"
#include "aiff/aiff_layout.h"
#include "aiff/aiff_markers.h"
#include "aiff/aiff_sample_rate.h"
#include "aiff/aiff_text_chunks.h"
#include "common/acm_format_description.h"
#include "common/riff_info.h"
#include "vlm/acm.h"
#include "vlm/endian.h"
#include "vlm/trace.h"

namespace vlm {
namespace {

using namespace aiff;

// SSND's data begins with the offset of the samples and the block size.
constexpr uint32_t kSsndHeader = 8;

// The bytes of sound SSND declares, behind its offset.
uint64_t SoundBytes(const ByteSource& bytes, const std::optional<ChunkInfo>& ssnd) {
  // A chunk too small for its own header holds no sound.
  if (!ssnd || ssnd->size < kSsndHeader) return 0;
  uint8_t head[kSsndHeader] = {};
  if (bytes.ReadAt(ssnd->dataOffset, head, kSsndHeader) != kSsndHeader) return 0;
  // Added in 64 bits, so a huge offset cannot wrap around. A size of 1008 with offset 0 leaves
  // 1000 bytes; an offset past the end leaves 0.
  const uint64_t skipped = (uint64_t)kSsndHeader + LoadBE32(head);
  return ssnd->size > skipped ? ssnd->size - skipped : 0;
}

// Samples and duration come from the frames after unpacking, not from COMM's count, which may
// count packets.
void FillInformation(AudioState& state, const CommonChunk& comm, bool aifc, uint64_t soundBytes, uint64_t length) {
  state.FormatTag = CompressionFormatTag(comm.compression);
  state.Frequency = WholeRate(comm.rate);
  state.Channels = comm.channels;
  state.BitsPerSample = comm.bitsPerSample;
  const uint64_t frames = SampleFrames(comm.compression, comm.frames);
  state.Samples = SaturatedLong(frames);
  state.Duration = DurationMsAt(frames, comm.rate);
  if (frames && comm.rate > 0) {
    // Derived from the stored bytes, so it holds for compressed sound too: 176400 bytes for 44100
    // frames at 44100 Hz give 1411200 bits per second. The test above avoids dividing by zero, and
    // the cap keeps the value within a LONG.
    const long double bits = std::floor((long double)soundBytes * 8 * comm.rate / frames);
    state.Bitrate = bits >= 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)bits;
  }
  state.Size = SaturatedLong(length);
  state.SetFormatString(std::string(aifc ? "AIFC " : "AIFF ") +
                        CompressionName(comm.compression, comm.compressionName) + " " +
                        DescribeLayout((DWORD)state.Frequency, comm.bitsPerSample, comm.channels));
}

// An unreadable tag is traced but still returns S_OK, so that the text chunks can supply the tags.
// A failure comes only from filling the state.
HRESULT FillFromId3Chunk(const ByteSource& bytes, const ChunkInfo& chunk, AudioState& state) {
  std::optional<Id3v2HeldTag> tag = ReadId3Chunk(bytes, chunk);
  if (!tag) {
    VLM_TRACE("aiff: ID3 chunk at %llu is too large, cut off, or holds no tag that can be read whole",
              (unsigned long long)chunk.headerOffset());
    return S_OK;
  }
  return FillFromHeldId3v2Tag(*tag, state);
}

bool ReadMarkers(const ByteSource& bytes, const ChunkInfo& mark, CCueList& cues) {
  MarkerList list = ParseMarkers(ReadChunkData(bytes, mark, kMaxMarkBytes));
  // Markers read before the cut are kept; a truncated chunk does not fail the read.
  if (!list.whole)
    VLM_TRACE("aiff: MARK chunk at %llu ends inside a marker; %zu read", (unsigned long long)mark.headerOffset(),
              list.markers.size());
  cues.Reserve(list.markers.size());
  for (const Marker& m : list.markers) {
    const std::u16string label = riffinfo::DecodeInfoText(m.name);
    CueValues v;
    v.position = m.position;
    v.label = label.c_str();
    v.labelLength = (UINT)label.size();
    if (!cues.InsertAfterCurrent(v)) return false;
  }
  // The file may list its markers in any order, so the cues are sorted once all are inserted.
  cues.SortByPosition();
  return true;
}

// False means that storing a value failed, not that a tag was missing or damaged.
bool ReadTags(const ByteSource& bytes, const AiffLayout& layout, AudioState& state) {
  // The ID3 chunk first, as the peers read it; the text chunks fill what it lacks.
  if (layout.id3 && FAILED(FillFromId3Chunk(bytes, *layout.id3, state))) return false;
  if (FAILED(FillFromTextChunks(bytes, layout.texts, state))) return false;
  // COMT comes last and is used only if neither the ID3 chunk nor the text chunks gave a comment.
  if (layout.comt && state.infoComments.view().empty()) {
    const std::string comment = FirstComment(ReadChunkData(bytes, *layout.comt, riffinfo::kMaxTextBytes));
    if (FAILED(state.infoComments.AssignWide(riffinfo::DecodeInfoText(comment)))) return false;
  }
  return true;
}

// Only traces: neither a missing FVER nor another version changes how the file is read.
void TraceVersion(const ByteSource& bytes, const AiffLayout& layout) {
  if (!layout.aifc) return;
  uint8_t version[4] = {};
  if (!layout.fver || layout.fver->size < 4 || bytes.ReadAt(layout.fver->dataOffset, version, 4) != 4)
    VLM_TRACE("aiff: AIFC file without a readable FVER chunk; read as version 1");
  else if (LoadBE32(version) != kAifcVersion1)
    VLM_TRACE("aiff: FVER gives version 0x%08X, not AIFC's first; read as version 1", (unsigned)LoadBE32(version));
}

}  // namespace

// Looks at the FORM header alone, so a file that passes can still be refused by ReadAiff for lack
// of a whole COMM chunk.
int ProbeAiff(const ByteSource& bytes) {
  ChunkInfo form;
  return FindAiffForm(bytes, &form) ? 1 : 0;
}

// The layout comes first, then COMM, without which nothing is written to the state. After that the
// figures, tags and markers are filled in turn, so a failure in a later step returns false with
// the earlier ones already set.
bool ReadAiff(AudioState& state, const ByteSource& bytes) {
  std::optional<AiffLayout> layout = SurveyAiff(bytes);
  if (!layout) {
    VLM_TRACE("aiff: no FORM chunk of type AIFF or AIFC at the start of the file");
    return false;
  }
  std::optional<CommonChunk> comm;
  // The cap is the largest COMM chunk that is meaningful: 18 bytes, the type and a full Pascal
  // string, 278 in all.
  if (layout->comm) comm = ParseCommonChunk(ReadChunkData(bytes, *layout->comm, kMaxCommBytes), layout->aifc);
  if (!comm) {
    VLM_TRACE("aiff: no whole COMM chunk; not read as AIFF");
    return false;
  }
  TraceVersion(bytes, *layout);
  const uint64_t length = KnownLength(bytes);
  FillInformation(state, *comm, layout->aifc, SoundBytes(bytes, layout->ssnd), length);
  if (!ReadTags(bytes, *layout, state)) return false;
  // A file without a MARK chunk is complete without cue points.
  return !layout->mark || ReadMarkers(bytes, *layout->mark, state.cues);
}

}  // namespace vlm
