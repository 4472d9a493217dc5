// INFO texts in the encodings real files use (UTF-8 from ffmpeg, the ANSI
// code page from older tools), and the bytes of fields a write leaves alone.
#include <gtest/gtest.h>

#include "support/riff_builder.h"
#include "support/write_through_target.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

namespace {

// The data of the last INFO entry with the id that a reader sees.
Bytes InfoEntry(const Bytes& file, const std::string& id) {
  // Searching the visible chunks keeps out old lists that the writer may have turned into JUNK.
  // The result is empty if no entry has the id.
  Bytes visible = VisibleChunks(file), found;
  size_t pos = 0;
  while (pos + 8 <= visible.size()) {
    uint32_t size = vlm::LoadLE32(visible.data() + pos + 4);
    std::string chunk(visible.begin() + (long)pos, visible.begin() + (long)pos + 4);
    if (chunk == "LIST" && std::string(visible.begin() + (long)pos + 8, visible.begin() + (long)pos + 12) == "INFO") {
      // Entries start 12 bytes into the LIST, behind its id, size and form type.
      size_t at = pos + 12, end = pos + 8 + size;
      while (at + 8 <= end) {
        uint32_t n = vlm::LoadLE32(visible.data() + at + 4);
        // There is no early exit on a match, so a later entry replaces an earlier one, as it does
        // in the reader.
        if (std::string(visible.begin() + (long)at, visible.begin() + (long)at + 4) == id)
          found.assign(visible.begin() + (long)at + 8, visible.begin() + (long)(at + 8 + n));
        // A chunk of odd size is followed by a pad byte that its size does not count.
        at += 8 + n + (n & 1);
      }
    }
    pos += 8 + size + (size & 1);
  }
  return found;
}

// The same as ZText; the name marks texts given as raw bytes that need not be UTF-8.
Bytes ZRaw(const std::string& bytes) { return ZText(bytes); }

using WaveTextFidelity = WaveFileTest;

}  // namespace

TEST_F(WaveTextFidelity, Utf8AndCodePageTextsReadAsTheirWritersMeantThem) {
  struct Case {
    const char* what;
    std::string bytes, reads;
  };
  // A text is decoded as a whole, one way or the other. In the fourth case C3 B6 alone would be a
  // UTF-8 "ö", but the F6 behind it is not valid, so all three bytes read as code page 1252. The
  // five undefined bytes become the control characters of the same number, which keeps them
  // distinct.
  const Case cases[] = {
      {"UTF-8, as ffmpeg writes it", "Mot\xC3\xB6rhead", "Motörhead"},
      {"code page 1252", "Mot\xF6rhead", "Motörhead"},
      {"ASCII", "Plain", "Plain"},
      {"not UTF-8 after all", "\xC3\xB6\xF6", "Ã¶ö"},
      {"the five bytes 1252 leaves undefined", "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
  };
  for (const Case& c : cases) {
    Read(Wave({Fmt(), Audio(), List("INFO", {Chunk("IART", ZRaw(c.bytes))}), Chunk("DISP", Concat({LE32(1), ZRaw(c.bytes)}))}));
    EXPECT_EQ(U8(state.infoArtist), c.reads) << c.what;
    EXPECT_EQ(U8(state.infoTitle), c.reads) << c.what;
  }
}

TEST_F(WaveTextFidelity, FieldsTheHostLeftAloneKeepTheirBytes) {
  std::string all;
  // Starts at 1 because a zero byte would end the text.
  for (int b = 1; b < 256; ++b) all.push_back((char)b);
  struct Case {
    const char* what;
    std::string artist, comments;
  };
  const Case cases[] = {
      {"a UTF-8 and a code page text in one list", "Mot\xC3\xB6rhead", "Caf\xE9"},
      {"every byte value", all, std::string(all.rbegin(), all.rend())},
      {"numbers and dates as other tools write them", "Band", "2003-05-01 / 7 of 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = Wave({Fmt(), Audio(),
                       List("INFO", {Chunk("IART", ZRaw(c.artist)), Chunk("ICMT", ZRaw(c.comments)),
                                     Chunk("ICRD", ZText("2003-05-01")), Chunk("IPRT", ZText("7/12"))})});
    Read(file);
    // Only the title changes, so the write has something to do while every other entry should come
    // through byte for byte. That matters most for ICRD and IPRT: the state holds just 2003 and 7,
    // from which "2003-05-01" and "7/12" could not be rebuilt.
    Put(state.infoTitle, "Changed");
    ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).ok());
    Bytes now = ReadFile(path);
    EXPECT_EQ(InfoEntry(now, "IART"), ZRaw(c.artist));
    EXPECT_EQ(InfoEntry(now, "ICMT"), ZRaw(c.comments));
    EXPECT_EQ(InfoEntry(now, "ICRD"), ZText("2003-05-01"));
    EXPECT_EQ(InfoEntry(now, "IPRT"), ZText("7/12"));
    // Reads into a fresh state, so the comparison is with what the file holds and not with what
    // was put in.
    vlm::AudioState back;
    ReadWave(path, back);
    EXPECT_EQ(U8(back.infoArtist), U8(state.infoArtist));
    EXPECT_EQ(U8(back.infoComments), U8(state.infoComments));
    EXPECT_EQ(back.infoYear, 2003);
    EXPECT_EQ(back.infoTrack, 7);
  }
}

TEST_F(WaveTextFidelity, AChangedTextGoesInTheEncodingTheFileUses) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back((char)b);
  // The artist is the only text that shows the file's encoding: a lone E9 is not valid UTF-8,
  // while C3 B6 in the next file is.
  const Bytes codePageFile = Wave({Fmt(), Audio(), List("INFO", {Chunk("IART", ZRaw("Caf\xE9"))})});
  const Bytes utf8File = Wave({Fmt(), Audio(), List("INFO", {Chunk("IART", ZRaw("Mot\xC3\xB6rhead"))})});
  struct Case {
    const char* what;
    Bytes file;
    std::string put;    // UTF-8
    std::string bytes;  // of the INFO entry
  };
  // A code page file gets code page bytes unless the text would not survive them, in which case
  // that entry is written as UTF-8. The literal "\xE9" "e" is split because e is a hex digit and
  // would otherwise be taken into the escape.
  const Case cases[] = {
      {"code page file, a code page text", codePageFile, "Crème brûlée", "Cr\xE8me br\xFBl\xE9" "e"},
      {"code page file, every code page character", codePageFile, vlm::WideToUtf8(vlm::AnsiToWide(all)), all},
      {"code page file, a text beyond the code page", codePageFile, "日本", "\xE6\x97\xA5\xE6\x9C\xAC"},
      // In the code page these would be the bytes C3 A9, which read as UTF-8 "é".
      {"code page file, a text whose code page bytes look like UTF-8", codePageFile, "Ã©", "\xC3\x83\xC2\xA9"},
      {"UTF-8 file", utf8File, "Crème", "Cr\xC3\xA8me"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before Put, since Read resets the state and would drop the new comment.
    Read(c.file);
    Put(state.infoComments, c.put);
    ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).ok());
    EXPECT_EQ(InfoEntry(ReadFile(path), "ICMT"), ZRaw(c.bytes));
    vlm::AudioState back;
    ReadWave(path, back);
    EXPECT_EQ(U8(back.infoComments), c.put) << "no '?' where the text could be kept";
  }
}
