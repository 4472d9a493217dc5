// A write that fails at any step leaves the file as it was, byte for byte.
#include <gtest/gtest.h>

#include "support/failing_writes.h"
#include "support/riff_builder.h"
#include "support/write_through_target.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

TEST(WaveWriterFailure, EveryFailingStepLeavesTheOriginal) {
  TempDir dir;
  std::string path = dir.File("f.wav");
  // Old owned chunks before and behind the data, a carried chunk, a new tail
  // shorter than the old one: every kind of change the writer makes.
  Bytes original = Riff("WAVE", {PcmFmt(1, 8000, 8), List("INFO", {Chunk("IART", ZText("Before"))}),
                                 DataChunk(100, 0x80), Chunk("bext", Bytes(21, 1)),
                                 List("INFO", {Chunk("ICMT", Bytes(300, 'c'))})});
  vlm::AudioState state;
  Put(state.infoTitle, "New title");
  ASSERT_TRUE(state.cues.InsertAfterCurrent(vlm::CueValues{}));
  for (int failAt = 1;; ++failAt) {
    ASSERT_LT(failAt, 50);
    WriteFile(path, original);
    vlm::WriteOutcome written;
    bool triggered;
    {
      FailingWrites failing(failAt);
      written = vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path));
      triggered = failing.triggered();
    }
    if (!triggered) {
      EXPECT_TRUE(written.ok()) << written.detail;
      EXPECT_NE(ReadFile(path), original);
      EXPECT_GE(failAt, 5) << "the tail, the junk id, the length, the RIFF size and the flush can each fail";
      break;
    }
    EXPECT_FALSE(written.ok()) << failAt;
    EXPECT_EQ(ReadFile(path), original) << "failing call " << failAt;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"f.wav"});
  }
}
