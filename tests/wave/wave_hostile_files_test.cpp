// Files made to cost as much as possible read in time linear in their size
// and memory bounded by what they really hold, with every number a value
// that can be true. (How long each takes at full size is measured in
// bench/wave_hostile_bench.cpp.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "support/write_through_target.h"
#include "wave/hostile_wave_files.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

namespace {

// A size or rate above 2147483647 put into a signed 32-bit field without a clamp comes out
// negative, 0xFFFFFFFF for one as -1, so a plain sign check finds a wrapped number.
void ExpectPossibleNumbers(const vlm::AudioState& s) {
  for (LONG v : {s.Frequency, s.Bitrate, s.Duration, s.Size, s.Samples, s.Channels, s.BitsPerSample})
    EXPECT_GE(v, 0);
}

using WaveHostileFiles = WaveFileTest;

}  // namespace

TEST_F(WaveHostileFiles, ReadsWhatTheyHoldAndNothingImpossible) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::function<void(const vlm::AudioState&)> check;
  };
  // The 1ull keeps the sums in 64 bits, as 5 * kGiB would not fit in 32. The 3.75 GiB cases come
  // to 4026531840 bytes, below 2^32, so their RIFF size can still reach the end of the file.
  const uint64_t kGiB = 1ull << 30;
  const Case cases[] = {
      {"100000 cues, the last first", [](const std::string& p) { hostile::ManyCues(p, 100000); },
       [](const vlm::AudioState& s) {
         EXPECT_EQ(s.cues.count(), 100000);
         // The maker gives record i the position (count - i) * 10, so the smallest, 10, stands in
         // the last record and must come to the head.
         EXPECT_EQ(s.cues.head()->position, 10u);
       }},
      {"20000 labels naming the last of 20000 cues",
       [](const std::string& p) { hostile::LabelsNamingTheLastCue(p, 20000, 20000); },
       [](const vlm::AudioState& s) {
         EXPECT_EQ(s.cues.count(), 20000);
         // Every label names cue id 20000, whose position 199990 puts it last in order. The label
         // check on current() needs the reader to leave that cue current.
         EXPECT_EQ(s.cues.index(), 20000);
         // The last label is number 19999: 19999 % 26 is 5, an 'f', and 19999 / 26 % 26 is 15, a
         // 'p'.
         EXPECT_EQ(U8(s.cues.current()->label), "Lfp") << "the last label wins";
         EXPECT_EQ(U8(s.cues.head()->label), "<null>");
       }},
      {"8 MB of empty chunks", [](const std::string& p) { hostile::EmptyChunks(p, 8u << 20, false); },
       [](const vlm::AudioState& s) { EXPECT_EQ(s.Samples, 100); }},
      {"3.75 GiB of empty chunks in a sparse file",
       [=](const std::string& p) { hostile::EmptyChunks(p, 3 * kGiB + 3 * kGiB / 4, true); },
       [](const vlm::AudioState& s) {
         EXPECT_EQ(s.Samples, 100);
         EXPECT_EQ(s.Size, 2147483647) << "a size beyond 31 bits saturates";
       }},
      {"4 MB of chunks of size 0", [](const std::string& p) { hostile::ZeroSizeChunks(p, 4u << 20); },
       [](const vlm::AudioState& s) { EXPECT_EQ(s.Samples, 100); }},
      {"a 3.75 GiB sparse INAM", [=](const std::string& p) { hostile::SparseText(p, 3 * kGiB + 3 * kGiB / 4); },
       [](const vlm::AudioState& s) { EXPECT_EQ(U8(s.infoTitle), ""); }},
      {"a 3 MiB text", [](const std::string& p) { hostile::LongText(p, 3u << 20); },
       [](const vlm::AudioState& s) { EXPECT_EQ(s.infoTitle.view().size(), 1u << 20) << "held to 1 MiB"; }},
      {"a 1 GiB sparse cue chunk", [=](const std::string& p) { hostile::SparseCues(p, kGiB, 0); },
       [](const vlm::AudioState& s) { EXPECT_EQ(s.cues.count(), 0); }},
      {"a cue count of 2^32 - 1 over three records",
       [](const std::string& p) { hostile::SparseCues(p, 4 + 3 * 24, 0xFFFFFFFF); },
       [](const vlm::AudioState& s) { EXPECT_EQ(s.cues.count(), 3); }},
      {"a format at its maxima", [](const std::string& p) { hostile::FormatAtItsMaxima(p); },
       [](const vlm::AudioState& s) {
         EXPECT_EQ(s.Type, TYPE_WAV);
         EXPECT_EQ(s.Bitrate, 2147483647);
         EXPECT_EQ(s.Frequency, 2147483647);
       }},
      {"5 GiB with almost 4 GiB of data", [=](const std::string& p) { hostile::HugeSparseFile(p, 5 * kGiB); },
       [](const vlm::AudioState& s) {
         EXPECT_EQ(s.Type, TYPE_WAV);
         EXPECT_EQ(s.Size, 2147483647);
         // 4294967040 bytes over 4 give the samples, and those over 48 per millisecond give the
         // 22369620 ms below. Both fit in 31 bits, so they must be exact, not saturated as Size
         // is.
         EXPECT_EQ(s.Samples, 1073741760) << "0xFFFFFF00 bytes of 4-byte frames";
         EXPECT_EQ(s.Duration, 22369620);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes over the same path, which the maker opens with O_TRUNC; the fresh state
    // keeps the cues of the case before out of the count.
    c.make(path);
    vlm::AudioState s;
    ReadWave(path, s);
    EXPECT_EQ(s.Type, TYPE_WAV);
    ExpectPossibleNumbers(s);
    c.check(s);
    // A host listing every cue, one after the other, as the command does.
    int64_t seen = 0;
    for (int32_t i = 1; i <= s.cues.count(); ++i) {
      s.cues.SetCurrent(i);
      seen += s.cues.current() != nullptr;
    }
    EXPECT_EQ(seen, s.cues.count());
  }
}

TEST_F(WaveHostileFiles, ACutTextKeepsTheFileBytesWhenAnotherFieldIsWritten) {
  hostile::LongText(path, 3u << 20);
  const Bytes before = ReadFile(path);
  // The state now holds only the first 1 MiB of the title. Writing that back as if it were the
  // whole text would lose the other 2 MiB.
  ReadWave(path, state);
  Put(state.infoArtist, "Another field");
  ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).ok());
  // INAM's text starts at 164: 144 bytes from Start, 12 for the LIST header and its INFO type, and
  // 8 for the INAM header.
  const Bytes text(before.begin() + 164, before.begin() + 164 + (3 << 20));
  Bytes after = ReadFile(path);
  EXPECT_NE(std::search(after.begin(), after.end(), text.begin(), text.end()), after.end())
      << "the 3 MiB of INAM are in the file whole";
  vlm::AudioState back;
  ReadWave(path, back);
  EXPECT_EQ(U8(back.infoArtist), "Another field");
  EXPECT_EQ(back.infoTitle.view().size(), 1u << 20);
}

TEST_F(WaveHostileFiles, WritingBesideAHugeSparseTextKeepsTheFileSparse) {
  const uint64_t size = 3 * (1ull << 30);
  hostile::SparseText(path, size);
  ReadWave(path, state);
  Put(state.infoArtist, "Artist");
  ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).ok());
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // st_blocks counts allocated units of 512 bytes, not the length, so a hole adds nothing to it,
  // while a copied one would add about 3 GiB.
  EXPECT_LT((uint64_t)st.st_blocks * 512, 16u << 20) << "the hole was not copied";
  vlm::AudioState back;
  ReadWave(path, back);
  EXPECT_EQ(U8(back.infoArtist), "Artist");
}
