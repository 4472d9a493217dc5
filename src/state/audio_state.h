// What the component knows about the last file read, as changed since by the
// host, and the host's options. Readers fill it and writers take it; the
// object answers every property from it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "state/cue_list.h"
#include "vlm/file_snapshot.h"
#include "vlm/read_ranges.h"
#include "state/genres.h"
#include "state/picture_list.h"
#include "state/tag_map.h"
#include "state/tag_text.h"
#include "state/wma_component.h"
#include "vlmsonometa2/sonometa2.h"

struct IWmaMetadata;

namespace vlm {

// A host's file name in both of its forms.
struct FileName {
  BSTR wide = nullptr;   // as the host gave it (may be null)
  std::string path;      // as the file system spells it
};

struct AudioState {
  AudioState();
  AudioState(const AudioState&) = delete;
  AudioState& operator=(const AudioState&) = delete;

  SHORT mp3TagInfoVersion = 1;  // 1 reads and writes ID3v1, 2 ID3v2
  CCueList cues;

  TagText infoCopyright;
  TagText infoTitle;
  TagText infoArtist;
  TagText infoAlbum;
  TagText infoComments;
  TagText infoComposer;
  TagText infoURL;
  TagText infoEncodedBy;
  TagText infoGenreS;
  TagText infoOriginalArtist;
  LONG infoYear = 0;
  SHORT infoGenre = kGenreOther;
  SHORT infoTrack = 0;

  // Every other key, and the values of a field's key that the field cannot
  // hold (state/tag_properties.h shows both as one map); the pictures.
  TagMap tags;
  PictureList pictures;

  LONG Frequency = 0;
  LONG Bitrate = 0;
  LONG Duration = 0;
  LONG Size = 0;
  LONG Samples = 0;
  LONG Channels = 0;
  LONG BitsPerSample = 0;
  LONG FormatTag = 0;
  SHORT Type = TYPE_NONE;
  // The same quantities past 32 bits, where a reader knows them; -1 where it
  // does not, and the 32-bit value stands.
  int64_t wideSize = -1;
  int64_t wideSamples = -1;
  double wideDuration = -1;

  // Zero-terminated 8-bit text in the ANSI code page.
  char FormatString[1024] = {};

  // The file the last read saw, so a later write can tell whether someone
  // changed it in between; and the cues as that read (or our write) left them.
  FileSnapshot readSnapshot;
  uint64_t readMark = 0;         // ContentMarkOf the bytes the read saw
  std::vector<ByteRange> readRanges;  // where the read read (its first ranges)
  uint64_t readRangesMark = 0;        // MarkOfRanges of those bytes
  bool readThroughRecord = false;  // the read saw an interrupted write's old bytes
  std::string readPath;          // the name read, absolute (links not resolved)
  uint64_t cuesAsRead = 0;
  // Cue points the file holds beyond kMostCuesRead, not read.
  uint64_t cuesLeftUnread = 0;

  WmaComponent wma;  // held while WMA support is on
  VARIANT_BOOL mp3FastAnalysis = VARIANT_FALSE;

  // Clears the information and tag fields, the map's other keys, the
  // pictures, the description and the cues;
  // Type and the options stay.
  HRESULT ResetInformation();
  // Assigns the empty text to each of the ten tag texts.
  HRESULT ClearTagTexts();
  // Copies at most 1023 bytes of the text and a terminator.
  void SetFormatString(std::string_view text);
};

}  // namespace vlm
