// Bodies of the ID3v2 text frames the component manages: plain text frames
// (encoding, text), COMM (encoding, language, descriptor, text) and WXXX
// (encoding, description, link). The layouts are the same in 2.2, 2.3 and 2.4.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {

enum class Id3BodyKind { kText, kComment, kLink };

// The ID3v2 text encodings: 0 the system code page, 1 UTF-16 with a byte
// order mark; 2 (UTF-16BE) and 3 (UTF-8) are ID3v2.4's, which some writers
// also put into ID3v2.3 tags.
enum Id3Encoding : uint8_t { kId3Ansi = 0, kId3Utf16 = 1, kId3Utf16BE = 2, kId3Utf8 = 3 };

struct Id3DecodedString {
  std::u16string text;
  size_t consumed = 0;  // bytes used, terminator included
};

// One string in an encoding, up to its terminator or the end of the bytes.
Id3DecodedString DecodeId3String(uint8_t encoding, const uint8_t* data, size_t size);

struct Id3BodyText {
  std::u16string text;
  bool emptyDescriptor = true;  // COMM and WXXX: the descriptor was empty
};

// The text of a frame body; nothing when no byte follows the prefix. With
// several values (2.4 text frames hold them separated by zeros) the
// non-empty ones are joined with "/"; otherwise the first value counts.
std::optional<Id3BodyText> ParseId3Body(Id3BodyKind kind, const uint8_t* data, size_t size,
                                        bool severalValues = false);

// True when every character means the same in ISO-8859-1, as other readers
// take encoding 0, and in the system code page, as this component reads it.
bool ReadsAlikeInLatin1AndCodePage(std::u16string_view text);

// The body for a text in a tag of a major version: encoding 0 when the text
// reads alike in ISO-8859-1 and the code page, else UTF-16 with a byte order
// mark (2.2, 2.3) or UTF-8 (2.4). COMM gets the language given.
std::vector<uint8_t> RenderId3Body(Id3BodyKind kind, std::u16string_view text, int major = 3,
                                   std::string_view language = "eng");

}  // namespace vlm
