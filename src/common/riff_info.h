// The INFO entries and the DISP title of a RIFF file as the component reads
// them: where each text lies in the file, what it says, in which of the two
// layouts the file keeps its title and album, and how a text is encoded.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/audio_state.h"
#include "vlm/riff.h"

namespace vlm::riffinfo {

inline constexpr FOURCC kInfo = FourCC("INFO");
inline constexpr FOURCC kDisp = FourCC("DISP");
inline constexpr FOURCC kInam = FourCC("INAM");
inline constexpr FOURCC kIprd = FourCC("IPRD");
inline constexpr FOURCC kIprt = FourCC("IPRT");
inline constexpr FOURCC kItrk = FourCC("ITRK");
inline constexpr FOURCC kIcrd = FourCC("ICRD");
// DISP display type of plain text (the clipboard's CF_TEXT); other types
// hold pictures or other data that is no title.
inline constexpr uint32_t kDispText = 1;

// The component's tag fields that INFO entries and DISP fill.
enum class TagField { Artist, Comments, Copyright, Title, Album, GenreS, EncodedBy, Composer, URL,
                      OriginalArtist, Track, Year };

// The text fields and the state member of each, in the order the writer
// stores their entries.
struct TextField {
  TagField field;
  TagText AudioState::*member;
};
std::span<const TextField> TextFields();

// One text read from a chunk. A text is its bytes up to the first zero byte
// (or the end of the chunk); at most kMaxTextBytes of it are held.
inline constexpr size_t kMaxTextBytes = 1u << 20;
struct StoredText {
  bool present = false;
  std::string bytes;
  bool cut = false;          // the text goes on in the file past `bytes`
  uint64_t at = 0;           // file offset of the text's first byte
  uint64_t dataEnd = 0;      // of the chunk holding it
};

// The last occurrence of each INFO id the component knows, and the last
// DISP chunk of the text type.
struct InfoTags {
  std::vector<std::pair<FOURCC, StoredText>> entries;
  StoredText disp;

  const StoredText* Find(FOURCC id) const;
  StoredText& Slot(FOURCC id);
  // Some text of the file is UTF-8 (by the rule of DecodeInfoText).
  bool UsesUtf8() const;
};

// INAM, IPRD, IPRT and the rest that a field may come from.
bool IsKnownInfoId(FOURCC id);

// Reads the text from the position to the end of the chunk `within`.
// False on an I/O error.
bool ReadStoredText(RiffFile& f, const ChunkInfo& within, StoredText* text);
// The entries of a LIST INFO chunk whose id is known; other entries lying
// wholly inside the list go to `unknown` when it is given.
bool ReadInfoList(RiffFile& f, const ChunkInfo& list, InfoTags* tags, std::vector<ChunkInfo>* unknown = nullptr);
// A DISP chunk: its text when its display type is text (1).
bool ReadDisp(RiffFile& f, const ChunkInfo& disp, InfoTags* tags);

// Two layouts of title and album exist. In the component's own, DISP holds
// the title and INAM the album. Every other writer stores the title in INAM,
// the album in IPRD and the track in IPRT (the RIFF INFO convention). A file
// is taken as the component's layout when it has a text DISP, no IPRD, and an
// INAM that is absent or differs from the DISP text.
bool IsDispLayout(const InfoTags& tags);
// Where a field comes from in that layout (null: nowhere).
const StoredText* SourceOf(const InfoTags& tags, TagField field, bool dispLayout);
// The decoded text of a source; empty for null.
std::u16string DecodedText(const StoredText* source);

// Fills the tag fields of the state from what the file holds.
HRESULT AssignTags(const InfoTags& tags, bool dispLayout, AudioState& state);

// A text that is valid UTF-8 and holds a byte of 0x80 or more is UTF-8 (other
// tools write INFO in UTF-8); anything else is in the ANSI code page.
bool IsUtf8Text(std::string_view bytes);
std::u16string DecodeInfoText(std::string_view bytes);
// A new text in the encoding the file uses: the code page when the file has
// no UTF-8 text and the text comes back from the code page unchanged,
// otherwise UTF-8.
std::string EncodeInfoText(std::u16string_view text, bool fileUsesUtf8);

// The text of chunk data: its bytes up to the first zero byte, or all of them.
std::string TextOf(std::span<const uint8_t> bytes);

}  // namespace vlm::riffinfo
