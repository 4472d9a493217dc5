// The audio of an MP4 file: the first track whose handler is "soun", with
// what its media header, sample description and sample table say, and for a
// fragmented file what its fragments add up to.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "mp4/mp4_box.h"

namespace vlm {

enum class Mp4Codec { None, Aac, Alac, Other };

struct Mp4Audio {
  uint32_t trackId = 0;
  uint32_t timescale = 0;      // of the media header
  uint64_t duration = 0;       // in the time scale; from the fragments when the header says 0
  Mp4Codec codec = Mp4Codec::None;
  uint32_t sampleEntry = 0;    // the sample description's type ("mp4a", "alac", ...)
  uint8_t audioObjectType = 0; // AAC: the core object type (2 = LC)
  bool sbr = false;            // AAC: spectral band replication (HE-AAC)
  bool ps = false;             // AAC: parametric stereo (HE-AAC v2)
  uint32_t sampleRate = 0;     // the decoded rate
  uint32_t channels = 0;
  uint32_t bitsPerSample = 0;
  uint32_t averageBitrate = 0; // as the decoder configuration states it; 0 when unset
  uint64_t audioBytes = 0;     // the sizes of the samples added up
  std::vector<uint32_t> chapterTracks;  // tref/chap
};

// The first audio track under moov, with fragments after moov when the file
// has them; nothing when moov holds no audio track.
std::optional<Mp4Audio> ReadAudioTrack(const ByteSource& bytes, const Mp4Box& moov);

// The media header's time scale and duration of a track.
struct MediaTime {
  uint32_t timescale = 0;
  uint64_t duration = 0;
};
std::optional<MediaTime> ReadMediaHeader(const ByteSource& bytes, const Mp4Box& trak);
// The track id of a trak's tkhd.
std::optional<uint32_t> ReadTrackId(const ByteSource& bytes, const Mp4Box& trak);
// The handler type of a trak's mdia/hdlr.
uint32_t ReadHandler(const ByteSource& bytes, const Mp4Box& trak);

// The version and flags of a full box: its first four body bytes.
uint32_t FullBoxHeader(const ByteSource& bytes, const Mp4Box& box);

}  // namespace vlm
