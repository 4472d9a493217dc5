// The ID3v2 tag at the front of an MPEG audio file (2.2, 2.3 or 2.4, and
// tags stacked one after the other): the component's fields read from it,
// and one new tag of the fields written in its place. In place when the new
// tag fits the old tags' space, else through a new file with room to grow.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "id3/id3v2_fields.h"
#include "state/audio_state.h"
#include "state/write_outcome.h"
#include "vlm/byte_source.h"

namespace vlm {

class FileWindow;

class CId3_2Tag : public Id3v2Rows {
 public:
  CId3_2Tag() = default;
  virtual ~CId3_2Tag();

  // 1 when the file begins with an ID3v2 tag this reader takes; the fields
  // are then filled from it (and from tags stacked behind it). 0 otherwise,
  // and the fields keep their values.
  int Read(const ByteSource& file, AudioState& fields);
  int Read(FileWindow& file, AudioState& fields);

  // Where the audio begins in a file whose first bytes look like a tag that
  // cannot be read; negative when there is none.
  using AudioFinder = std::function<int64_t(const ByteSource& file)>;
  // Writes one tag holding the fields (empty texts and numbers of 0 write
  // no frame) in front of the audio.
  WriteOutcome Write(WriteTarget& target, const AudioState& fields, const AudioFinder& findAudio = {});

  int major = 0;          // of the file's own tag, as read or written
  int64_t tagSize = 0;    // the tags with their padding: where the audio begins
  int64_t fileLength = 0; // as the last Read saw it
  bool wroteInPlace = false;          // by the last Write
  std::vector<std::string> dropped;   // frames the last Write could not carry into its version
};

}  // namespace vlm
