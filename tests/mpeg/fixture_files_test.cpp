// Files made by common encoders and taggers (see
// tests/fixtures/mpeg/make_fixtures.sh): read as the analysis computes (the
// lame files' half second is their gapless length, as ffprobe gives it), and
// rewritten without losing the frames the component does not manage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "mpeg/mpeg_streams.h"
#include "mpeg/object_fields.h"
#include "support/test_support.h"
#include "vlm/endian.h"

using vlmtest::B;
using vlmtest::Bytes;
using mpegtest::Numbers;
using mpegtest::TagNumbers;
using mpegtest::Text;

namespace {

// The tag version and analysis mode are set before GetAudioInformation, so that they apply to this
// read. A failed read is recorded by EXPECT_EQ without stopping, so the caller still gets the
// object and its own checks go on.
vlm::ComPtr<ISonometa2> Read(const std::string& path, SHORT version, bool fast = false) {
  auto o = vlmtest::NewObject();
  o->put_mp3TagInfoVersion(version);
  o->put_mp3FastAnalysis(fast ? VARIANT_TRUE : VARIANT_FALSE);
  EXPECT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  return o;
}

// Bitrates are in bits per second, durations in milliseconds. The variable-rate file is read both
// ways: samples and duration must agree, while the average and the range in the description differ
// between the full and the fast read. The ffmpeg files count whole frames: 22 * 1152 = 25344
// samples, and 25344 / 48000 Hz is 528 ms.
TEST(FixtureFiles, StreamInformation) {
  struct {
    const char* file;
    bool fast;
    LONG frequency, channels, bitrate, samples, duration;
    const char* description;
  } cases[] = {
      {"lame_cbr_utf16.mp3", false, 44100, 2, 128000, 22050, 500,
       "MPEG 1.0 layer-3: 44,100 kHz Joint Stereo;  128 Kbps;"},
      {"mutagen_vbr.mp3", false, 44100, 2, 72000, 22050, 500,
       "MPEG 1.0 layer-3: 44,100 kHz Joint Stereo;  48-256 Kbps;  VBR"},
      {"mutagen_vbr.mp3", true, 44100, 2, 77000, 22050, 500,
       "MPEG 1.0 layer-3: 44,100 kHz Joint Stereo;  56-128 Kbps;  VBR"},
      {"ffmpeg_tagged.mp3", false, 48000, 1, 96000, 25344, 528, "MPEG 1.0 layer-3: 48,000 kHz Mono;  96 Kbps;"},
      {"ffmpeg_layer2.mp2", false, 48000, 2, 192000, 24192, 504, "MPEG 1.0 layer-2: 48,000 kHz Stereo;  192 Kbps;"},
      {"lame_mpeg2_id3v1.mp3", false, 22050, 1, 64000, 11025, 500, "MPEG 2.0 layer-3: 22,050 kHz Mono;  64 Kbps;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << (c.fast ? " fast" : ""));
    std::string path = vlmtest::FixturePath(std::string("mpeg/") + c.file);
    auto o = Read(path, 1, c.fast);
    // No expected figure is zero, so a getter that leaves its variable alone fails the comparison.
    LONG frequency = 0, channels = 0, bitrate = 0, samples = 0, duration = 0, size = 0;
    o->get_Frequency(&frequency);
    o->get_Channels(&channels);
    o->get_Bitrate(&bitrate);
    o->get_Samples(&samples);
    o->get_Duration(&duration);
    o->get_Size(&size);
    EXPECT_EQ(frequency, c.frequency);
    EXPECT_EQ(channels, c.channels);
    EXPECT_EQ(bitrate, c.bitrate);
    EXPECT_EQ(samples, c.samples);
    EXPECT_EQ(duration, c.duration);
    // The size is that of the whole file, tags included, not just the audio.
    EXPECT_EQ(size, (LONG)std::filesystem::file_size(path));
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_FormatString), c.description);
  }
}

// The file with only an ID3v1 tag is read under both versions: asking for version 2 must give
// empty texts, track 0 and year 0, not values borrowed from the ID3v1 tag.
TEST(FixtureFiles, TagsFromEachTagger) {
  struct {
    const char* file;
    SHORT version;
    const char *title, *artist, *album, *comments, *composer, *url, *genreText;
    SHORT genre, track;
    LONG year;
  } cases[] = {
      {"lame_cbr_utf16.mp3", 2, "T\xC3\xADtulo \xE2\x98\x83", "\xC3\x84rtist", "Album", "A comment", "", "", "Rock",
       17, 3, 2021},
      {"mutagen_vbr.mp3", 2, "\xD0\x92\xD0\xB0\xD0\xBB\xD1\x8C\xD1\x81", "\xC3\x9Cn\xC3\xAF" "code Artist",
       "Latin Album", "Commentaire \xE2\x82\xAC", "Compositeur", "http://example.com/", "(13)", 13, 5, 1999},
      // ffmpeg keeps its comment in a TXXX frame, which is not the comment.
      {"ffmpeg_tagged.mp3", 2, "Gr\xC3\xBC\xC3\x9F" "e", "ffmpeg", "", "", "", "", "Classical", 32, 7, 2010},
      {"lame_mpeg2_id3v1.mp3", 1, "Half Rate", "Mono", "Low", "v1 comment", "", "", "<null>", 8, 4, 1987},
      {"lame_mpeg2_id3v1.mp3", 2, "", "", "", "", "", "", "", 12, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " v" << c.version);
    auto o = Read(vlmtest::FixturePath(std::string("mpeg/") + c.file), c.version);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoTitle), c.title);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoArtist), c.artist);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoAlbum), c.album);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoComments), c.comments);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoComposer), c.composer);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoURL), c.url);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoGenreS), c.genreText);
    EXPECT_EQ(Numbers(o.get()), (TagNumbers{c.genre, c.track, c.year}));
  }
}

// Every frame of an ID3v2.3 tag with a given ID, header included.
std::vector<Bytes> FramesWithId(const Bytes& file, const std::string& id) {
  std::vector<Bytes> found;
  // The file must start with an ID3v2 tag. Its size is stored seven bits to a byte and leaves out
  // the ten-byte header: bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the tag ends at 267.
  int64_t end = (((int64_t)file[6] * 128 + file[7]) * 128 + file[8]) * 128 + file[9] + 10;
  for (size_t pos = 10; pos + 10 <= (size_t)end;) {
    // Unlike the tag's size, an ID3v2.3 frame size is a plain big-endian number; it too leaves out
    // the frame's own ten-byte header.
    uint32_t size = vlm::LoadBE32(&file[pos + 4]);
    // A zero size means the padding after the last frame has been reached.
    if (size == 0) break;
    if (std::string(file.begin() + (long)pos, file.begin() + (long)pos + 4) == id)
      found.emplace_back(file.begin() + (long)pos, file.begin() + (long)(pos + 10 + size));
    pos += 10 + size;
  }
  return found;
}

TEST(FixtureFiles, RewritingKeepsPicturesAndForeignFrames) {
  for (const char* name : {"lame_cbr_utf16.mp3", "mutagen_vbr.mp3", "ffmpeg_tagged.mp3"}) {
    SCOPED_TRACE(name);
    vlmtest::TempDir dir;
    std::string path = dir.File(name);
    // The write below goes to a copy, so the shared fixture stays as it was.
    std::filesystem::copy_file(vlmtest::FixturePath(std::string("mpeg/") + name), path);
    Bytes before = vlmtest::ReadFile(path);

    auto o = Read(path, 2);
    // The note sign is outside Latin-1, so the title only survives if it is written in a Unicode
    // encoding.
    o->put_infoTitle(B("New title \xE2\x99\xAB").get());
    ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
    Bytes after = vlmtest::ReadFile(path);

    // Frames must match in content and in order within each ID. An ID absent both before and after
    // compares as two empty lists.
    for (const char* id : {"APIC", "PRIV", "TXXX", "TSSE"})
      EXPECT_EQ(FramesWithId(after, id), FramesWithId(before, id)) << id;
    std::vector<Bytes> pictures = FramesWithId(after, "APIC");
    // Without this count, the APIC comparison would also pass if no picture were found in either
    // file.
    EXPECT_EQ(pictures.size(), 1u);
    // The audio, and any ID3v1 tag after it, come along byte for byte.
    int64_t oldTag = (((int64_t)before[6] * 128 + before[7]) * 128 + before[8]) * 128 + before[9] + 10;
    // Everything behind the old tag is compared from the end of both files, because the new tag
    // may have another length and shift the audio.
    size_t audio = before.size() - (size_t)oldTag;
    EXPECT_TRUE(std::equal(before.end() - (long)audio, before.end(), after.end() - (long)audio));

    // A fresh object reads the file back, so the values come from disk and not from what the
    // writing object still holds.
    auto back = Read(path, 2);
    EXPECT_EQ(Text(back.get(), &ISonometa2::get_infoTitle), "New title \xE2\x99\xAB");
    EXPECT_EQ(Text(back.get(), &ISonometa2::get_infoArtist), Text(o.get(), &ISonometa2::get_infoArtist));
    EXPECT_EQ(Text(back.get(), &ISonometa2::get_infoComments), Text(o.get(), &ISonometa2::get_infoComments));
    LONG frequency = 0;
    back->get_Frequency(&frequency);
    // A frequency shows that the audio frames are still found behind the rewritten tag.
    EXPECT_GT(frequency, 0);
  }
}

}  // namespace
