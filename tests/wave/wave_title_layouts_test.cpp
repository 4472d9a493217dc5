// The two places a WAVE file keeps its title and album: this component's
// own (DISP the title, INAM the album) and the RIFF INFO convention every
// other tool follows (INAM the title, IPRD the album, IPRT the track). Each
// reads as its writers meant it, and a write keeps the file's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "support/riff_builder.h"
#include "support/tool_run.h"
#include "support/write_through_target.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

namespace {

Bytes Disp(const std::string& text) { return Chunk("DISP", Concat({LE32(1), ZText(text)})); }
Bytes Entry(const char* id, const std::string& text) { return Chunk(id, ZText(text)); }

// What ffprobe makes of a file's tags (title, album, artist); "" for none.
struct Probe {
  std::string title, album, artist;
};
Probe FfProbe(const std::string& path) {
  ToolRun run = RunTool("ffprobe -v error -show_entries format_tags -of default=noprint_wrappers=1 '" + path + "'");
  Probe p;
  std::smatch m;
  auto tag = [&](const char* name) {
    std::regex re(std::string("TAG:") + name + "=(.*)");
    return std::regex_search(run.output, m, re) ? m[1].str() : std::string();
  };
  p.title = tag("title");
  p.album = tag("album");
  p.artist = tag("artist");
  return p;
}

using WaveTitleLayouts = WaveFileTest;

}  // namespace

TEST_F(WaveTitleLayouts, EachLayoutReadsAsItsWritersMeantIt) {
  struct Case {
    const char* what;
    Bytes file;
    const char *title, *album;
    SHORT track;
  };
  const Case cases[] = {
      // As this component has always written it: INAM the album, the title in DISP, the track in ITRK.
      {"own layout", Wave({Fmt(), Audio(), List("INFO", {Entry("IART", "Art"), Entry("INAM", "Album"), Entry("ITRK", "3")}), Disp("Title")}),
       "Title", "Album", 3},
      {"own layout, DISP alone", Wave({Fmt(), Audio(), Disp("Title")}), "Title", "", 0},
      {"own layout, an album and an empty title", Wave({Fmt(), Audio(), List("INFO", {Entry("INAM", "Album")}), Disp("")}),
       "", "Album", 0},
      {"own layout ignores IPRT", Wave({Fmt(), Audio(), List("INFO", {Entry("IPRT", "4")}), Disp("Title")}), "Title", "", 0},
      // As libsndfile writes it: the title in INAM, the album in IPRD, the track in ITRK.
      {"libsndfile", Wave({Fmt(), Audio(), List("INFO", {Entry("INAM", "Title"), Entry("IART", "Art"), Entry("IPRD", "Album"), Entry("ITRK", "5")})}),
       "Title", "Album", 5},
      // As ffmpeg writes it, before the data and with the track in IPRT.
      {"ffmpeg", Wave({Fmt(), List("INFO", {Entry("INAM", "Title"), Entry("IPRD", "Album"), Entry("IPRT", "6")}), Audio()}),
       "Title", "Album", 6},
      {"ITRK wins over IPRT", Wave({Fmt(), Audio(), List("INFO", {Entry("IPRT", "6"), Entry("ITRK", "8"), Entry("INAM", "T")})}),
       "T", "", 8},
      {"a DISP that repeats INAM", Wave({Fmt(), Audio(), List("INFO", {Entry("INAM", "Same")}), Disp("Same")}), "Same", "", 0},
      {"DISP beside IPRD", Wave({Fmt(), Audio(), List("INFO", {Entry("INAM", "Title"), Entry("IPRD", "Album")}), Disp("Shown")}),
       "Title", "Album", 0},
      {"no DISP, no INAM", Wave({Fmt(), Audio(), List("INFO", {Entry("IPRD", "Album")})}), "", "Album", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read(c.file);
    EXPECT_EQ(U8(state.infoTitle), c.title);
    EXPECT_EQ(state.infoAlbum.isNull() ? "" : U8(state.infoAlbum), c.album);
    EXPECT_EQ(state.infoTrack, c.track);
  }
}

TEST_F(WaveTitleLayouts, WritesKeepTheLayoutAndMoveNoField) {
  struct Layout {
    const char* what;
    Bytes file;
    bool own;
  };
  const Layout layouts[] = {
      {"own", Wave({Fmt(), Audio(), List("INFO", {Entry("INAM", "Old album"), Entry("ITRK", "2")}), Disp("Old title")}), true},
      {"common", Wave({Fmt(), List("INFO", {Entry("INAM", "Old title"), Entry("IPRD", "Old album"), Entry("IPRT", "2")}), Audio()}),
       false},
      {"new file", Wave({Fmt(), Audio()}), false},
  };
  const bool probe = RunTool("ffprobe -version").ok;
  for (const Layout& l : layouts) {
    for (int combo = 0; combo < 8; ++combo) {
      const std::string title = combo & 1 ? "New title" : "", album = combo & 2 ? "New album" : "",
                        artist = combo & 4 ? "New artist" : "";
      SCOPED_TRACE(std::string(l.what) + ": title '" + title + "', album '" + album + "', artist '" + artist + "'");
      WriteFile(path, l.file);
      for (int twice = 0; twice < 2; ++twice) {
        vlm::AudioState s;
        ReadWave(path, s);
        Put(s.infoTitle, title);
        Put(s.infoAlbum, album);
        Put(s.infoArtist, artist);
        ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, s, NameOf(path)).ok());
        vlm::AudioState back;
        ReadWave(path, back);
        EXPECT_EQ(U8(back.infoTitle), title);
        EXPECT_EQ(back.infoAlbum.isNull() ? "" : U8(back.infoAlbum), album);
        EXPECT_EQ(back.infoArtist.isNull() ? "" : U8(back.infoArtist), artist);
        EXPECT_EQ(back.infoTrack, l.file.size() > Wave({Fmt(), Audio()}).size() ? 2 : 0);
      }
      // The layout stays: this component's DISP is there whatever the title.
      const Bytes visible = VisibleChunks(ReadFile(path));
      const char* disp = "DISP";
      bool hasDisp = std::search(visible.begin(), visible.end(), disp, disp + 4) != visible.end();
      if (l.own) {
        EXPECT_TRUE(hasDisp);
      }
      if (!probe) continue;
      // Other readers see the same fields where they look: INAM as the title
      // in the common layout, and the album of this component's own.
      Probe p = FfProbe(path);
      EXPECT_EQ(p.title, l.own ? album : title);
      EXPECT_EQ(p.album, l.own ? "" : album);
      EXPECT_EQ(p.artist, artist);
    }
  }
}

TEST_F(WaveTitleLayouts, InTheOwnLayoutAnAlbumEqualToTheTitleGoesToIprdToo) {
  WriteFile(path, Wave({Fmt(), Audio(), List("INFO", {Entry("INAM", "Old album")}), Disp("Old title")}));
  Put(state.infoTitle, "Both");
  Put(state.infoAlbum, "Both");
  ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).ok());
  EXPECT_EQ(VisibleChunks(ReadFile(path)),
            VisibleChunks(Wave({Fmt(), Audio(), List("INFO", {Entry("INAM", "Both"), Entry("IPRD", "Both")}), Disp("Both")})));
  vlm::AudioState back;
  ReadWave(path, back);
  EXPECT_EQ(U8(back.infoTitle), "Both");
  EXPECT_EQ(U8(back.infoAlbum), "Both");
}

TEST_F(WaveTitleLayouts, AfterATitleWriteFfprobeShowsTheNewTitleAndTheOldAlbum) {
  if (!RunTool("ffprobe -version").ok) GTEST_FAIL() << "ffprobe is one of the peer tools CI installs";
  WriteFile(path, ReadFile(FixturePath("wave/info_before_data_ffmpeg.wav")));
  ReadWave(path, state);
  Put(state.infoTitle, "A new title");
  ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).ok());
  Probe p = FfProbe(path);
  EXPECT_EQ(p.title, "A new title");
  EXPECT_EQ(p.album, "Ffmpeg Album");
  EXPECT_EQ(p.artist, "Ffmpeg Artist");
  vlm::AudioState back;
  ReadWave(path, back);
  EXPECT_EQ(U8(back.infoTitle), "A new title");
  EXPECT_EQ(back.infoTrack, 7);
}
