// What the command prints of names and tags: JSON that is always valid
// UTF-8, text without raw control characters, and the names of contents it
// does not read.
#include <gtest/gtest.h>

#include <string>

#include "content_kind.h"
#include "json_writer.h"
#include "support/test_support.h"
#include "text_escape.h"

namespace {

TEST(TextOutput, JsonAndTerminalEscapes) {
  struct Case {
    std::string bytes, json, text;
  };
  const Case cases[] = {
      {"plain", "\"plain\"", "plain"},
      {"Gr\xC3\xB6\xC3\x9F" "e", "\"Gr\xC3\xB6\xC3\x9F" "e\"", "Gr\xC3\xB6\xC3\x9F" "e"},
      {"caf\xE9.wav", "\"caf\\udce9.wav\"", "caf\\xe9.wav"},
      {"\x1B[2J", "\"\\u001b[2J\"", "\\x1b[2J"},
      {"a\tb\nc", "\"a\\tb\\nc\"", "a\\x09b\\x0ac"},
      {"q\"\\", "\"q\\\"\\\\\"", "q\"\\"},
      {"\xC2\x9B" "31m", "\"\xC2\x9B" "31m\"", "\\u009b31m"},  // C1 CSI
      {"\x7F", "\"\x7F\"", "\\x7f"},
      {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\"", "\\xed\\xa0\\x80"},  // an encoded surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tool::JsonString(c.bytes), c.json) << c.bytes;
    EXPECT_EQ(tool::EscapeForTerminal(c.bytes), c.text) << c.bytes;
  }
}

TEST(TextOutput, ContentKindsByMagicNumber) {
  vlmtest::TempDir dir;
  struct Case {
    std::string bytes, kind;
  };
  // Literals with zero bytes carry a length, or the string would end at the first zero. In the ID3
  // row the 10-byte header declares 2 bytes of tag, so "fLaC" is found at offset 12. In the Ogg
  // rows the codec's name starts at offset 28, after a 27-byte page header and one segment entry.
  const Case cases[] = {
      {std::string("fLaC\0\0\0\x22", 8), "FLAC"},
      {std::string("ID3\x03\0\0\0\0\0\x02\0\0fLaC", 16), "FLAC"},  // behind an ID3v2 tag
      {std::string("\0\0\0\x20" "ftypM4A ", 12), "MP4/M4A"},
      {"OggS" + std::string(24, '\0') + "OpusHead", "Ogg Opus"},
      {"OggS" + std::string(24, '\0') + "Speex   ", "Speex"},
      {std::string("FORM\0\0\0\0AIFF", 12), "AIFF"},
      {"wvpk", "WavPack"},
      {"MAC \x96\x0f", "Monkey's Audio"},
      {"MPCK", "Musepack SV8"},
      {"Some words.\n", "plain text"},
      {"", "an empty file"},
      {std::string("\x01\x02\x03\x04", 4), ""},
  };
  for (const Case& c : cases) {
    // The name has no extension, so the bytes alone decide the kind.
    std::string path = dir.File("f");
    vlmtest::WriteFile(path, c.bytes);
    EXPECT_EQ(tool::ContentKind(path), c.kind) << c.kind;
  }
  // A file that cannot be opened gives the same empty answer as unknown contents.
  EXPECT_EQ(tool::ContentKind(dir.File("missing")), "");
}

}  // namespace
