// Files worked on several at a time come out in input order, and no worker
// runs further ahead of the printed output than the window allows.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ordered_runner.h"

namespace {

TEST(OrderedRunner, InputOrderWithABoundedWindow) {
  std::vector<std::string> files;
  for (int i = 0; i < 300; ++i) files.push_back(std::to_string(i));
  for (int jobs : {1, 3, 8}) {
    std::mutex m;
    std::set<size_t> unfinished;
    size_t furthestAhead = 0;
    std::mt19937 random(jobs);
    testing::internal::CaptureStdout();
    int status = tool::RunInOrder(files, jobs, false, [&](const std::string& file, size_t index) {
      int delay;
      {
        std::lock_guard<std::mutex> lock(m);
        unfinished.insert(index);
        furthestAhead = std::max(furthestAhead, index - *unfinished.begin());
        // One slow file: without the window the others would run far ahead of it.
        delay = index == 10 ? 50000 : (int)(random() % 400);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      std::lock_guard<std::mutex> lock(m);
      unfinished.erase(index);
      tool::FileResult r;
      r.out = file + "\n";
      r.exitCode = index == 7 ? 1 : 0;
      return r;
    });
    std::string out = testing::internal::GetCapturedStdout();
    std::string expected;
    for (const std::string& f : files) expected += f + "\n";
    EXPECT_EQ(out, expected) << jobs;
    EXPECT_EQ(status, 1) << jobs;
    EXPECT_LT(furthestAhead, (size_t)(jobs * 4)) << jobs;
  }
}

}  // namespace
