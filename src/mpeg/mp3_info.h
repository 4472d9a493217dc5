// One analysis of an MPEG audio file: the frame search and vote, the frame
// walk, and the file's ID3v1 and ID3v2 tags, all through one reader of the
// file. Made for one call, then dropped.
#pragma once
#include <cstdint>
#include <string>

#include "mpeg/id3v2_tag.h"
#include "mpeg/info_frame.h"
#include "state/audio_state.h"
#include "vlm/byte_source.h"

namespace vlm {

class FileWindow;

// How an analysis or a read of the tags ended.
enum class MpegReadResult {
  Read,        // the stream (for an analysis) and the tags were read
  CannotOpen,  // the file could not be read: nothing changed
  NoFrames,    // no MPEG audio stream: the tags were not looked at
};

class CMp3Info {
 public:
  CMp3Info() = default;
  virtual ~CMp3Info();

  void SearchFrames(const ByteSource& file);
  void SearchFrames(FileWindow& file);
  // Needs a search that found the first frame.
  void WalkFrames(const ByteSource& file);
  void WalkFrames(FileWindow& file);
  // Needs a search that found the first frame: fills infoFrame.
  void ReadInfoFrame(FileWindow& file);
  // One window over the file for the search, the tags and the walk. The
  // tags go into `fields` only when it returns Read.
  MpegReadResult Analyse(const ByteSource& file, int tagVersion, bool fast, AudioState& fields);

  // Fills the tag fields from the file's tag of the version (1 ID3v1, 2
  // ID3v2). Without that tag the texts become empty (the genre text stays
  // as it was), the year and track 0 and the genre Other. Returns Read, or
  // CannotOpen with the fields untouched.
  MpegReadResult ReadTags(const ByteSource& file, int tagVersion, AudioState& fields);
  MpegReadResult ReadTags(FileWindow& file, int tagVersion, AudioState& fields);
  // The target's name is where the audio is searched for behind a tag that
  // cannot be read (the read of a write goes to the target's descriptor).
  WriteOutcome WriteTags(WriteTarget& target, int tagVersion, const AudioState& fields);
  int WriteId3v1(WriteTarget& target, const AudioState& fields);
  WriteOutcome WriteId3v2(WriteTarget& target, const AudioState& fields);

  // Stream analysis.
  int64_t firstFramePos = -1;
  int64_t fileSize = 0;
  int32_t frequency = 0;
  int32_t channelMode = 0;
  int32_t layer = 0;
  int32_t version = 0;
  int32_t minBitrate = 0;
  int32_t maxBitrate = 0;
  int32_t avgBitrate = 0;
  int64_t frameCount = 0;  // the search's estimate from the file's size
  // Where an information frame would be: the first frame, or the first of
  // the stream's version, layer and frequency in another channel mode.
  int64_t infoFramePos = -1;
  // The Xing or VBRI header there, read by an analysis.
  InfoFrame infoFrame;
  bool infoCountFits = false;  // the file could hold the frames the header counts
  // The audio frames of the counted layer and frequency that the walk went
  // through (the information frame not among them); -1 without a walk.
  int64_t walkedFrames = -1;
  // The audio frames the figures come from: the walk's count, else the
  // information frame's, else -1 (the estimate stands).
  int64_t ExactFrames() const;

  // Which tags the last ReadTags found (the ID3v2 tag only when asked for).
  bool hasId3v1 = false;
  bool hasId3v2 = false;
  CId3_2Tag id3v2;  // where the last read or write found or put it
};

}  // namespace vlm
