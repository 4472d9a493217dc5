// Files worked on several at a time come out in input order, and no worker
// runs further ahead of the printed output than the window allows.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ordered_runner.h"
#include "support/test_support.h"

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

// Memory that runs out in one file's work fails that file with a message;
// the files around it are printed, and nothing aborts.
TEST(OrderedRunner, AnAllocationFailureFailsOnlyItsFile) {
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) files.push_back(std::to_string(i));
  for (int jobs : {1, 4}) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = tool::RunInOrder(files, jobs, false, [&](const std::string& file, size_t index) {
      if (index == 5) throw std::bad_alloc();
      tool::FileResult r;
      r.out = file + "\n";
      return r;
    });
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    std::string expected;
    for (const std::string& f : files)
      if (f != "5") expected += f + "\n";
    EXPECT_EQ(out, expected) << jobs;
    EXPECT_EQ(err, "sonometa2: 5: out of memory\n") << jobs;
    EXPECT_EQ(status, 1) << jobs;
  }
}

// Once the window is full, a printed record makes room for the next file:
// the workers keep working side by side to the end, not one at a time.
TEST(OrderedRunner, WorkersStaySideBySideOnceTheWindowIsFull) {
  std::vector<std::string> files;
  for (int i = 0; i < 400; ++i) files.push_back(std::to_string(i));
  const int jobs = 8;
  std::mutex m;
  int running = 0, mostLater = 0;
  testing::internal::CaptureStdout();
  tool::RunInOrder(files, jobs, false, [&](const std::string& file, size_t index) {
    {
      std::lock_guard<std::mutex> lock(m);
      ++running;
      if (index >= (size_t)jobs * 8) mostLater = std::max(mostLater, running);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    {
      std::lock_guard<std::mutex> lock(m);
      --running;
    }
    tool::FileResult r;
    r.out = file + "\n";
    return r;
  });
  testing::internal::GetCapturedStdout();
  EXPECT_GE(mostLater, jobs / 2);
}

// Into a file, records are gathered and written some at a time; with the
// messages in the same file, each message still comes right after its
// file's record, and a record larger than what is gathered stays whole.
TEST(OrderedRunner, RecordsAndMessagesInOneFileKeepTheirOrder) {
  std::vector<std::string> files;
  for (int i = 0; i < 400; ++i) files.push_back(std::to_string(i));
  auto result = [](size_t index) {
    tool::FileResult r;
    r.out = "record " + std::to_string(index) + (index % 97 == 0 ? std::string(100000, '.') : "") + "\n";
    if (index % 7 == 3) r.err = "message " + std::to_string(index) + "\n";
    return r;
  };
  std::string expected;
  for (size_t i = 0; i < files.size(); ++i) expected += result(i).out + result(i).err;
  for (int jobs : {1, 4}) {
    vlmtest::TempDir dir;
    std::string path = dir.File("both");
    std::fflush(stdout);
    std::fflush(stderr);
    int both = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    ASSERT_GE(both, 0);
    int savedOut = ::dup(1), savedErr = ::dup(2);
    ::dup2(both, 1);
    ::dup2(both, 2);
    tool::RunInOrder(files, jobs, false, [&](const std::string&, size_t index) { return result(index); });
    std::fflush(stdout);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    ::close(both);
    vlmtest::Bytes written = vlmtest::ReadFile(path);
    EXPECT_TRUE(std::string(written.begin(), written.end()) == expected) << jobs;
  }
}

// A source that notes how much of the output was written when it is asked
// for each name.
class WatchedSource : public tool::FileSource {
 public:
  WatchedSource(size_t count, int out) : count_(count), out_(out) {}
  bool Next(std::string* file) override {
    if (given_ == count_) return false;
    struct stat st;
    writtenAtLast_ = ::fstat(out_, &st) == 0 ? (size_t)st.st_size : 0;
    *file = std::to_string(given_++);
    return true;
  }
  size_t Known() const override { return given_; }
  bool KnownIsFinal() const override { return given_ == count_; }
  size_t writtenAtLast() const { return writtenAtLast_; }

 private:
  size_t count_, given_ = 0;
  int out_;
  size_t writtenAtLast_ = 0;
};

// The files are taken as the work goes on: by the time the source gives its
// last name, most records are out (a list made first would have none).
TEST(OrderedRunner, RecordsAreWrittenWhileTheSourceIsStillGiving) {
  const size_t kFiles = 20000, kRecord = 1000;
  for (int jobs : {1, 4}) {
    vlmtest::TempDir dir;
    std::string path = dir.File("out");
    std::fflush(stdout);
    int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    int saved = ::dup(1);
    ::dup2(out, 1);
    WatchedSource source(kFiles, out);
    tool::RunInOrder(source, jobs, false, [&](const std::string&, size_t) {
      tool::FileResult r;
      r.out = std::string(kRecord - 1, 'r') + "\n";
      return r;
    });
    ::dup2(saved, 1);
    ::close(saved);
    ::close(out);
    EXPECT_EQ(vlmtest::ReadFile(path).size(), kFiles * kRecord) << jobs;
    EXPECT_GT(source.writtenAtLast(), kFiles * kRecord / 2) << jobs;
  }
}

}  // namespace
