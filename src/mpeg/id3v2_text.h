// Bodies of the ID3v2.3 text frames the component manages: plain text
// frames (encoding, text), COMM (encoding, language, descriptor, text) and
// WXXX (encoding, description, link).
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

// The text of a frame body; nothing when no byte follows the prefix.
std::optional<Id3BodyText> ParseId3Body(Id3BodyKind kind, const uint8_t* data, size_t size);

// The body for a text: encoding 0 and the code page's bytes when it can
// represent the text exactly, else encoding 1, UTF-16 with a byte order mark.
std::vector<uint8_t> RenderId3Body(Id3BodyKind kind, std::u16string_view text);

}  // namespace vlm
