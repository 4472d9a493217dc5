// The one reader of an MPEG analysis: whatever the window's size and however
// the reads wander (forward across its end, back behind it, aside to the end
// of the file, larger than the window), each read gives the file's bytes, and
// nothing past the length the file had when it was opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "mpeg/file_window.h"
#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_streams.h"
#include "state/audio_state.h"

namespace {

using vlmtest::Bytes;
using namespace mpegtest;

Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)((i * 2654435761u) >> 13);
  return b;
}

// The bytes a read of n at offset must give.
Bytes Expected(const Bytes& file, int64_t offset, size_t n) {
  if (offset < 0 || (uint64_t)offset >= file.size()) return {};
  const size_t end = (size_t)std::min<uint64_t>(file.size(), (uint64_t)offset + n);
  return Bytes(file.begin() + offset, file.begin() + (int64_t)end);
}

TEST(FileWindow, EveryReadGivesTheFileBytes) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("p.bin");
  const Bytes file = Pattern(300000);
  vlmtest::WriteFile(path, file);
  for (size_t window : {size_t{1}, size_t{4096}, size_t{65536}, vlm::FileWindow::kDefaultWindow}) {
    SCOPED_TRACE(window);
    const vlmtest::FileOnDisk readerBytes(path);
    vlm::FileWindow reader(readerBytes, window);
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ(reader.size(), (int64_t)file.size());
    std::mt19937 random(7);
    int64_t at = 0;
    for (int i = 0; i < 3000; ++i) {
      // Mostly forward in frame-sized steps, sometimes back a little, far
      // away, or past the end.
      switch (random() % 8) {
        case 0: at -= (int64_t)(random() % 1200); break;
        case 1: at = (int64_t)(random() % (file.size() + 100)); break;
        default: at += (int64_t)(random() % 1500); break;
      }
      if (at < 0 || at > (int64_t)file.size() + 50) at = 0;
      const size_t n = 1 + random() % std::min<size_t>(window, 12000);
      Bytes got(n);
      switch (random() % 4) {
        case 0: {
          const uint8_t* data = nullptr;
          const size_t count = reader.View(at, n, data);
          ASSERT_EQ(Bytes(data, data + count), Expected(file, at, n)) << "view at " << at;
          break;
        }
        case 1:
          got.resize(reader.ReadAt(at, got.data(), n));
          ASSERT_EQ(got, Expected(file, at, n)) << "read at " << at;
          break;
        case 2:
          got.resize(reader.ReadAside(at, got.data(), n));
          ASSERT_EQ(got, Expected(file, at, n)) << "read aside at " << at;
          break;
        default: {
          // Larger than the window: passes it by.
          const size_t large = std::min<size_t>(window, file.size()) + 1 + random() % 20000;
          got.resize(large);
          got.resize(reader.ReadAt(at, got.data(), large));
          ASSERT_EQ(got, Expected(file, at, large)) << "large read at " << at;
        }
      }
    }
  }
}

TEST(FileWindow, ReadsEndAtTheLengthSeenAtOpenOrWhereATruncationLeftTheFile) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("p.bin");
  const Bytes file = Pattern(200000);
  vlmtest::WriteFile(path, file);
  uint8_t out[4096];
  const uint8_t* data = nullptr;
  {
    const vlmtest::FileOnDisk readerBytes(path);
    vlm::FileWindow reader(readerBytes, 4096);
    vlmtest::WriteFile(path, Pattern(400000));  // grows after the open (rewritten in place)
    EXPECT_EQ(reader.ReadAt(199000, out, sizeof out), 1000u);
    EXPECT_EQ(reader.View(200000, 4, data), 0u);
    EXPECT_EQ(reader.ReadAside(300000, out, sizeof out), 0u);
  }
  vlmtest::WriteFile(path, file);
  const vlmtest::FileOnDisk readerBytes(path);
    vlm::FileWindow reader(readerBytes, 4096);
  ASSERT_EQ(reader.View(0, 4096, data), 4096u);
  ASSERT_EQ(::truncate(path.c_str(), 50000), 0);
  // What the window holds is still there; beyond it, what the file holds now.
  EXPECT_EQ(reader.View(4000, 96, data), 96u);
  EXPECT_EQ(reader.View(49998, 4, data), 2u);
  EXPECT_EQ(Bytes(data, data + 2), Expected(file, 49998, 2));
  EXPECT_EQ(reader.ReadAt(60000, out, sizeof out), 0u);
  EXPECT_EQ(reader.ReadAside(49000, out, sizeof out), 1000u);
}

// A file that fits the largest window is read once however a pass reaches
// its end: a view cut short by the end widens the window as far as the
// file goes and keeps the head that a later look goes back to.
TEST(FileWindow, AFileThatFitsTheLargestWindowIsReadOnce) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("p.bin");
  const Bytes file = Pattern(100000);
  vlmtest::WriteFile(path, file);
  const vlmtest::FileOnDisk readerBytes(path);
    vlm::FileWindow reader(readerBytes);
  const uint8_t* data = nullptr;
  for (int64_t at : {0, 60000, 95000, 99990}) {
    const size_t n = reader.View(at, 10000, data);
    ASSERT_EQ(Bytes(data, data + n), Expected(file, at, 10000)) << "view at " << at;
  }
  uint8_t head[10];
  ASSERT_EQ(reader.ReadAside(0, head, sizeof head), sizeof head);
  EXPECT_EQ(Bytes(head, head + sizeof head), Expected(file, 0, sizeof head));
  EXPECT_EQ(reader.bytesRead(), file.size());
}

// An analysis as a read makes it (the search, the tags, the walk) through one
// reader: a file that fits the first window is read in one go (even when the
// search reaches its end first), a longer one once through, with only the
// ID3v1 tag at its end looked at twice. Without the walk (the fast
// analysis), a long file is read little further than the search looks.
TEST(FileWindow, AnAnalysisReadsEachByteOnce) {
  // The bytes of audio, and what is read twice: nothing when the file fits
  // the first window, else the ID3v1 tag.
  const struct {
    size_t audio;
    uint64_t twice;
  } cases[] = {{30000, 0}, {200000, 128}, {size_t{3} << 20, 128}};
  for (const auto& [audio, twice] : cases) {
    SCOPED_TRACE(audio);
    const Bytes bytes = Join({Id3v2Tag(Id3v2Frame("TIT2", Join({Bytes{0}, Latin("Title")})), 300),
                              FramesFilling(kMpeg1L3_128, audio), Id3v1("Title", "", "", "", "", 1, 2)});
    vlmtest::TempDir dir;
    const std::string path = dir.File("a.mp3");
    vlmtest::WriteFile(path, bytes);
    const vlmtest::FileOnDisk fileBytes(path);
    vlm::FileWindow file(fileBytes);
    vlm::CMp3Info info;
    vlm::AudioState fields;
    info.SearchFrames(file);
    ASSERT_EQ(info.ReadTags(file, 2, fields), vlm::MpegReadResult::Read);
    info.WalkFrames(file);
    EXPECT_TRUE(info.hasId3v1 && info.hasId3v2);
    EXPECT_EQ(info.avgBitrate, 128);
    EXPECT_EQ(file.bytesRead(), bytes.size() + twice);

    const vlmtest::FileOnDisk headBytes(path);
    vlm::FileWindow head(headBytes);
    vlm::CMp3Info fast;
    fast.SearchFrames(head);
    ASSERT_EQ(fast.ReadTags(head, 2, fields), vlm::MpegReadResult::Read);
    EXPECT_EQ(fast.avgBitrate, 128);
    // The search looks at about 200 frames (some 84 KB at 128 kbit/s).
    EXPECT_LE(head.bytesRead(), std::min<uint64_t>(bytes.size() + twice, 3 * vlm::FileWindow::kFirstWindow + 128));
  }
}

}  // namespace
