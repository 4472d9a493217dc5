// A rewrite killed at any moment (SIGKILL, no chance to clean up) leaves
// either the original file, byte for byte, or the complete new one.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "support/command_run.h"
#include "support/test_support.h"

namespace {

// About 40 MB of MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 417 bytes
// each), so that copying it takes long enough to be interrupted.
vlmtest::Bytes LargeMp3() {
  constexpr size_t kFrame = 417, kFrames = 100000;
  vlmtest::Bytes b(kFrame * kFrames, 0);
  for (size_t i = 0; i < kFrames; ++i) {
    uint8_t* f = &b[i * kFrame];
    f[0] = 0xFF;
    f[1] = 0xFB;
    f[2] = 0x90;
    f[3] = 0x64;
    f[4] = (uint8_t)i;  // frames differ, so a misplaced copy shows
  }
  return b;
}

TEST(KilledRewrite, LeavesTheOriginalOrTheWholeNewFile) {
  vlmtest::TempDir dir, errors;
  const std::string path = dir.File("long.mp3");
  const vlmtest::Bytes original = LargeMp3();
  int keptOriginal = 0, completed = 0;
  for (int delayMs : {0, 2, 5, 10, 20, 40, 80, 160}) {
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    vlmtest::WriteFile(path, original);
    const vlmtest::CommandRun run =
        vlmtest::StartCommand({VLM_COMMAND, "set", "--tag-version", "2", path, "--title", "Killed"}, errors.path());
    ASSERT_GT(run.pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(run.pid, SIGKILL);
    vlmtest::FinishCommand(run);

    vlmtest::Bytes now = vlmtest::ReadFile(path);
    if (now == original) {
      ++keptOriginal;
      continue;
    }
    // Replaced: the new file is whole, its audio the original's.
    ++completed;
    ASSERT_GT(now.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.end(), now.end() - (long)original.size()));
    auto o = vlmtest::NewObject();
    o->put_mp3TagInfoVersion(2);
    ASSERT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
    BSTR title = nullptr;
    o->get_infoTitle(&title);
    EXPECT_EQ(vlmtest::Take(title), "Killed");
  }
  EXPECT_GT(keptOriginal + completed, 0);
}

}  // namespace
