// One analysis of an MPEG audio file: the frame search and vote, the frame
// walk, and the file's ID3v1 and ID3v2 tags. Made for one call, then dropped.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "mpeg/id3v1_tag.h"
#include "mpeg/id3v2_tag.h"
#include "state/genres.h"
#include "state/tag_text.h"

namespace vlm {

// The component's tag values as the MPEG writer hands them over; a text
// that is absent was null.
struct Mp3TagValues {
  std::optional<std::u16string> title, artist, album, comments, genreText, composer, url, encodedBy,
      copyright, originalArtist;
  int32_t year = 0;
  int16_t track = 0;
  int16_t genre = kGenreOther;
};

class CMp3Info {
 public:
  // Analyse's results.
  static constexpr int kAnalysed = 0;
  static constexpr int kCannotOpen = 2;
  static constexpr int kNoFrames = 4;

  CMp3Info() = default;
  virtual ~CMp3Info();

  void SearchFrames(const std::string& path);
  // Needs a search that found the first frame.
  void WalkFrames(const std::string& path);
  int Analyse(const std::string& path, int tagVersion, bool fast);

  int ReadTags(const std::string& path, int tagVersion);
  WriteOutcome WriteTags(const std::string& path, int tagVersion, const Mp3TagValues& values);
  int WriteId3v1(const std::string& path, const Mp3TagValues& values);
  WriteOutcome WriteId3v2(const std::string& path, const Mp3TagValues& values);
  // The genre number of the TCON text: 0 to 148, 12 when it names none.
  int GenreFromText() const;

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
  int64_t frameCount = 0;

  // Tags as read; texts start null.
  TagText tagTitle, tagArtist, tagAlbum, tagComments, tagGenreText, tagComposer, tagURL, tagEncodedBy,
      tagCopyright, tagOriginalArtist;
  int32_t tagGenre = 0;
  int32_t tagYear = 0;
  int32_t tagTrack = 0;
  bool hasId3v1 = false;
  bool hasId3v2 = false;
  CId3Tag id3v1;
  CId3_2Tag id3v2;
};

}  // namespace vlm
