// Many threads, each with its own object, reading and writing different
// files at once, and the command reading files on several jobs. Run under
// ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "object/format_table.h"
#include "robustness/fixture_corpus.h"
#include "support/peer_tools.h"
#include "support/test_support.h"

namespace {

TEST(Threads, ObjectsOnDifferentThreadsDoNotInterfere) {
  const std::vector<std::string> fixtures = vlmtest::AudioFixtures();
  vlmtest::TempDir dir;
  constexpr int kThreads = 8, kRounds = 3;
  std::vector<std::thread> threads;
  std::vector<std::string> failures(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        for (size_t i = (size_t)t; i < fixtures.size(); i += kThreads) {
          std::string path = dir.File("t" + std::to_string(t) + "-" + std::to_string(i) +
                                      std::filesystem::path(fixtures[i]).extension().string());
          vlmtest::WriteFile(path, vlmtest::ReadFile(fixtures[i]));
          auto o = vlmtest::NewObject();
          vlm::Bstr name = vlmtest::B(path);
          if (o->GetAudioInformation(name.get()) != S_OK) failures[(size_t)t] += path + " unreadable; ";
          BSTR before = nullptr;
          o->get_infoTitle(&before);
          const std::string original = vlmtest::Take(before);
          std::string title = "T" + std::to_string(t) + "." + std::to_string(round);
          o->put_infoTitle(vlmtest::B(title).get());
          SHORT type = 0;
          o->get_Type(&type);
          const vlm::FormatDescriptor* format = vlm::FormatOfType(type);
          VARIANT_BOOL wmaHeld = VARIANT_FALSE;
          o->get_WmaFormatEnabled(&wmaHeld);
          // WMA is written only through the held WMA component.
          const bool writable = format && format->write && (type != TYPE_WMA || wmaHeld);
          const bool written = o->SetAudioInformation(name.get()) == S_OK && writable;
          VARIANT_BOOL audio = 0;
          o->IsAudioFile(name.get(), &audio);
          auto back = vlmtest::NewObject();
          back->GetAudioInformation(name.get());
          BSTR got = nullptr;
          back->get_infoTitle(&got);
          std::string read = vlmtest::Take(got);
          // A write that reports success shows its own title; formats without a
          // writer keep the file's own. None may show another thread's.
          if (written ? read != title : read != original && read != title)
            failures[(size_t)t] += path + " read '" + read + "'; ";
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[(size_t)t], "") << "thread " << t;
}

// The command's workers each hold an object of their own and share the
// output queue; under ThreadSanitizer a race there ends the command with the
// sanitizer's status, and the output would then differ from one job's.
TEST(Threads, CommandJobsPrintWhatOneJobPrints) {
  std::string files;
  for (const std::string& f : vlmtest::AudioFixtures()) files += " " + vlmtest::Quote(f);
  const std::string command = vlmtest::Quote(VLM_COMMAND) + " info --json -q --jobs ";
  vlmtest::TempDir dir;
  const std::string errors = dir.File("errors");
  int oneStatus = -1, manyStatus = -1;
  const std::string one = vlmtest::Output(command + "1" + files + " 2>/dev/null", &oneStatus);
  const std::string many = vlmtest::Output(command + "8" + files + " 2>" + vlmtest::Quote(errors), &manyStatus);
  ASSERT_NE(one, "");
  EXPECT_EQ(manyStatus, oneStatus) << vlmtest::Output("head -c 4000 " + vlmtest::Quote(errors));
  EXPECT_EQ(many, one);
}

}  // namespace
