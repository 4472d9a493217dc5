// One Musepack file for one call: its stream header, the figures derived
// from it, and its trailing tags (APEv2 and ID3v1). No audio is decoded.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "apev2/apev2_tag.h"
#include "id3/id3v1_tag.h"
#include "musepack/mpc_stream_header.h"
#include "musepack/mpc_sv8_stream.h"
#include "state/write_outcome.h"
#include "state/audio_state.h"
#include "vlm/byte_source.h"

namespace vlm {

class CMpPlusDecoder {
 public:
  CMpPlusDecoder() = default;
  virtual ~CMpPlusDecoder();
  CMpPlusDecoder(const CMpPlusDecoder&) = delete;
  CMpPlusDecoder& operator=(const CMpPlusDecoder&) = delete;

  // Fills every field from the stream header and trailing tags of the
  // file's bytes; 0 when they hold a stream this reader understands, -1
  // otherwise. A file without a readable tag has an empty one.
  int Open(const ByteSource& file);
  // Puts the host's tag fields into the file's APE tag, and into a trailing
  // ID3v1 tag beside it, or into its ID3v1 tag when it has no APE tag. Only
  // fields that differ from what the file holds change; the file is left
  // as it was when the write fails or its APE tag is damaged.
  WriteOutcome WriteTag(WriteTarget& target, const AudioState& host);

  CId3Tag tag{Id3v1Texts::Verbatim};  // the trailing ID3v1 tag, empty when none
  bool hasId3v1 = false;
  std::optional<apev2::Tag> ape;  // the trailing APE tag, when there is one
  std::optional<Sv8Stream> sv8;   // set for stream version 8
  int16_t bitRate = 0;        // kbit/s
  uint32_t streamVersion = 0;
  uint32_t frames = 0;
  uint32_t duration = 0;      // ms
  uint64_t byteCount = 0;     // stream bytes, the tag not counted (SV8: the tags)
  uint64_t samples = 0;       // SV8: sample frames, the beginning silence not counted
  int16_t profile = 0;
  int16_t isVbr = 0;

 private:
  void ReadSv7FileInfo(const MpcStreamHeader& header);
  int ReadSv8FileInfo(const ByteSource& file, int64_t length);
};

}  // namespace vlm
