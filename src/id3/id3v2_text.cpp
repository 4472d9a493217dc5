/*
 * Decodes and builds the bodies of ID3v2 text, comment and link frames. ParseId3Body steps through
 * a body by the consumed count of each decoded string, so that count has to include terminators
 * and byte order marks. RenderId3Body writes the same layout back, choosing the encoding from the
 * text and the tag version.
 */
#include "id3/id3v2_text.h"

#include <cstring>

#include "vlm/codepage.h"
#include "vlm/endian.h"

namespace vlm {

namespace {

constexpr uint8_t kBomLE[2] = {0xFF, 0xFE};

bool StartsWithBom(const uint8_t* data, size_t size) {
  return size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
}

// A byte order mark overrides the caller's bigEndian and is kept out of the text, but counts as
// consumed.
Id3DecodedString DecodeUtf16(const uint8_t* data, size_t size, bool bigEndian) {
  Id3DecodedString out;
  size_t i = 0;
  if (StartsWithBom(data, size)) {
    bigEndian = data[0] == 0xFE;
    i = 2;
  }
  // An odd last byte is no whole unit and is not decoded; consumed still covers it, so the caller
  // moves past it.
  for (; i + 1 < size; i += 2) {
    char16_t unit = bigEndian ? LoadBE16(data + i) : LoadLE16(data + i);
    if (unit == 0) {
      out.consumed = i + 2;
      return out;
    }
    out.text.push_back(unit);
  }
  out.consumed = size;
  return out;
}

Id3DecodedString DecodeBytes(const uint8_t* data, size_t size, bool utf8) {
  const void* zero = std::memchr(data, 0, size);
  size_t length = zero ? (size_t)(static_cast<const uint8_t*>(zero) - data) : size;
  std::string_view bytes(reinterpret_cast<const char*>(data), length);
  Id3DecodedString out;
  std::optional<std::u16string> wide;
  // Bytes that do not convert as UTF-8 are read in the system code page instead of being lost.
  if (utf8) wide = Utf8ToWide(bytes);
  out.text = wide ? std::move(*wide) : AnsiToWide(bytes);
  // For "ab", a zero and "cd" the text is "ab" and consumed is 3, the start of the next string.
  out.consumed = zero ? length + 1 : size;
  return out;
}

void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + size);
}

void AppendUtf16(std::vector<uint8_t>& out, std::u16string_view text, bool terminate) {
  Append(out, kBomLE, 2);
  for (char16_t c : text) {
    out.push_back((uint8_t)(c & 0xFF));
    out.push_back((uint8_t)(c >> 8));
  }
  if (terminate) out.insert(out.end(), {0, 0});
}

}  // namespace

Id3DecodedString DecodeId3String(uint8_t encoding, const uint8_t* data, size_t size) {
  switch (encoding) {
    case kId3Utf16: return DecodeUtf16(data, size, false);
    case kId3Utf16BE: return DecodeUtf16(data, size, true);
    case kId3Utf8: return DecodeBytes(data, size, true);
    // Encoding 0 and any unknown encoding byte are read as code page text.
    default: return DecodeBytes(data, size, false);
  }
}

std::optional<Id3BodyText> ParseId3Body(Id3BodyKind kind, const uint8_t* data, size_t size, bool severalValues) {
  // The least bytes before the text: the encoding, for a comment also three of language, and for
  // both comment and link at least one of descriptor. A body no longer than this gives nothing.
  size_t prefix = kind == Id3BodyKind::kComment ? 5 : kind == Id3BodyKind::kLink ? 2 : 1;
  if (size < prefix + 1) return std::nullopt;
  uint8_t encoding = data[0];
  Id3BodyText out;
  size_t at = 1;
  if (kind == Id3BodyKind::kComment) at += 3;  // the language
  if (kind != Id3BodyKind::kText) {
    Id3DecodedString descriptor = DecodeId3String(encoding, data + at, size - at);
    out.emptyDescriptor = descriptor.text.empty();
    at += descriptor.consumed;
  }
  const uint8_t* rest = data + at;
  size_t restSize = size - at;
  // Only the link's own bytes switch to 8-bit; the description before it was already decoded in
  // the declared encoding.
  if (kind == Id3BodyKind::kLink && (encoding == kId3Utf16 || encoding == kId3Utf16BE) &&
      !StartsWithBom(rest, restSize))
    encoding = kId3Ansi;  // the standard keeps links in 8-bit text
  Id3DecodedString first = DecodeId3String(encoding, rest, restSize);
  out.text = std::move(first.text);
  if (kind != Id3BodyKind::kText || !severalValues) return out;
  // "Rock", two zeros and "Pop" become "Rock/Pop": the first value consumes 5 bytes, the empty one
  // 1 and is skipped, and "Pop" the last 3.
  for (size_t next = first.consumed; next < restSize && first.consumed > 0;) {
    Id3DecodedString value = DecodeId3String(encoding, rest + next, restSize - next);
    next += value.consumed;
    if (value.consumed == 0) break;
    if (value.text.empty()) continue;
    if (!out.text.empty()) out.text.push_back(u'/');
    out.text += value.text;
  }
  return out;
}

bool ReadsAlikeInLatin1AndCodePage(std::u16string_view text) {
  // 0x80 to 0x9F are control codes in ISO-8859-1, where code pages such as Windows-1252 have
  // printable characters. The rest must also convert to single bytes of the same value, which
  // other code pages may not give.
  for (char16_t c : text)
    if (c >= 0x80 && (c < 0xA0 || c > 0xFF)) return false;
  std::optional<std::string> ansi = WideToAnsiExact(text);
  if (!ansi || ansi->size() != text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if ((uint8_t)(*ansi)[i] != text[i]) return false;
  return true;
}

std::vector<uint8_t> RenderId3Body(Id3BodyKind kind, std::u16string_view text, int major, std::string_view language) {
  std::vector<uint8_t> out;
  bool latin = ReadsAlikeInLatin1AndCodePage(text);
  uint8_t encoding = latin ? kId3Ansi : major >= 4 ? kId3Utf8 : kId3Utf16;
  out.push_back(encoding);
  if (kind == Id3BodyKind::kComment) {
    std::string lang(language.substr(0, 3));
    // The parser skips exactly three language bytes, so a shorter code is filled with spaces.
    lang.resize(3, ' ');
    Append(out, lang.data(), 3);
  }
  std::string bytes;
  // Each character is at most 0xFF here, so narrowing it to a byte loses nothing.
  if (latin) bytes.assign(text.begin(), text.end());
  else if (encoding == kId3Utf8) bytes = WideToUtf8(text);
  if (kind != Id3BodyKind::kText) {
    // The empty descriptor or description, terminated in the frame's encoding.
    if (encoding == kId3Utf16) AppendUtf16(out, u"", true);
    else out.push_back(0);
  }
  // The text needs no terminator, as the end of the body ends it.
  if (encoding == kId3Utf16) AppendUtf16(out, text, false);
  else Append(out, bytes.data(), bytes.size());
  return out;
}

}  // namespace vlm
