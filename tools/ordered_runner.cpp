#include "ordered_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "audio_object.h"
#include "interrupts.h"
#include "output.h"
#include "text_escape.h"

namespace tool {
namespace {

using Clock = std::chrono::steady_clock;

// A batch holds about this much work (files that take longer go one at a
// time), and at most this many files.
constexpr Clock::duration kBatchWork = std::chrono::microseconds(100);
constexpr size_t kLargestBatch = 64;
// Batches taken and not yet printed, per worker.
constexpr size_t kBatchesPerWorker = 4;

struct Batch {
  size_t first = 0;  // the index of its first file
  std::vector<std::string> files;
  std::vector<FileResult> results;
  bool done = false;
};

// Prints results as they come in order, with the progress bar.
class Printer {
 public:
  Printer(FileSource& files, bool progress)
      : bar_(files.Known(), progress), output_(Output::Get()) {
    output_.SetProgress(&bar_);
  }
  ~Printer() {
    output_.Flush();
    output_.SetProgress(nullptr);
  }
  // Prints the result of the done-th file; false when the work stops.
  bool Print(FileResult& r, size_t done, size_t known, bool final) {
    // A write that the interrupt kept from starting is no failure of the file.
    if (InterruptTaken()) AwaitEndAfterInterrupt();
    if (FAILED(r.createFailure)) {
      output_.Flush();
      output_.SetProgress(nullptr);
      ReportCreateFailure(r.createFailure);
      return false;
    }
    output_.Emit(r.out, r.err);
    exitCode_ = std::max(exitCode_, r.exitCode);
    output_.Advance(done, known, final);
    return true;
  }
  int exitCode() const { return exitCode_; }

 private:
  ProgressBar bar_;
  Output& output_;
  int exitCode_ = 0;
};

int RunOneAtATime(FileSource& files, Printer& printer, const FileWork& work) {
  std::string file;
  for (size_t i = 0; files.Next(&file); ++i) {
    FileResult r = work(file, i);
    if (!printer.Print(r, i + 1, files.Known(), files.KnownIsFinal())) return 1;
  }
  return printer.exitCode();
}

class SeveralAtATime {
 public:
  SeveralAtATime(FileSource& files, size_t workers, Printer& printer, const FileWork& work)
      : files_(files), workers_(workers), window_(workers * kBatchesPerWorker), printer_(printer), work_(work) {}

  int Run() {
    std::vector<std::thread> pool;
    for (size_t w = 0; w < workers_; ++w) pool.emplace_back([this] { Work(); });
    for (auto& t : pool) t.join();
    return stop_ ? 1 : printer_.exitCode();
  }

 private:
  // Enough files for about kBatchWork, by the time files took so far.
  size_t BatchSize() const {
    const size_t files = filesTimed_.load(std::memory_order_relaxed);
    if (files == 0) return 1;
    const auto each = Clock::duration(timeSpent_.load(std::memory_order_relaxed) / (Clock::rep)files);
    if (each.count() <= 0) return kLargestBatch;
    return std::clamp<size_t>((size_t)(kBatchWork / each), 1, kLargestBatch);
  }

  // Takes the next batch from the source into the queue; null at the end.
  Batch* Take() {
    auto batch = std::make_unique<Batch>();
    std::lock_guard<std::mutex> taking(sourceMutex_);
    const size_t size = sourceEnded_ ? 0 : BatchSize();
    std::string file;
    while (batch->files.size() < size) {
      if (!files_.Next(&file)) {
        sourceEnded_ = true;
        break;
      }
      batch->files.push_back(std::move(file));
    }
    batch->first = taken_;
    taken_ += batch->files.size();
    known_.store(files_.Known(), std::memory_order_relaxed);
    final_.store(files_.KnownIsFinal(), std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(m_);
    if (sourceEnded_) {
      exhausted_ = true;
      room_.notify_all();
    }
    if (batch->files.empty()) {
      --reserved_;
      return nullptr;
    }
    queue_.push_back(std::move(batch));
    return queue_.back().get();
  }

  void Work() {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m_);
        room_.wait(lock, [&] { return stop_ || exhausted_ || reserved_ < window_; });
        if (stop_ || exhausted_) return;
        ++reserved_;
      }
      Batch* batch = Take();
      if (!batch) return;
      const Clock::time_point start = Clock::now();
      batch->results.reserve(batch->files.size());
      for (size_t i = 0; i < batch->files.size(); ++i)
        batch->results.push_back(work_(batch->files[i], batch->first + i));
      timeSpent_.fetch_add((Clock::now() - start).count(), std::memory_order_relaxed);
      filesTimed_.fetch_add(batch->files.size(), std::memory_order_relaxed);
      batch->files = {};
      std::unique_lock<std::mutex> lock(m_);
      batch->done = true;
      if (batch == queue_.front().get() && !printing_) PrintReady(lock);
    }
  }

  // The worker that finished the first batch in the queue prints it and
  // every finished one after it: no thread sleeps waiting for a result, so
  // none has to be woken for each.
  void PrintReady(std::unique_lock<std::mutex>& lock) {
    printing_ = true;
    while (!stop_ && !queue_.empty() && queue_.front()->done) {
      std::unique_ptr<Batch> batch = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      bool ok = true;
      for (size_t i = 0; ok && i < batch->results.size(); ++i)
        ok = printer_.Print(batch->results[i], batch->first + i + 1, known_.load(std::memory_order_relaxed),
                            final_.load(std::memory_order_relaxed));
      batch.reset();
      lock.lock();
      --reserved_;
      if (!ok) stop_ = true;
      // The room given back is for one worker; a worker that is not waiting
      // finds the room itself.
      if (ok) room_.notify_one();
    }
    printing_ = false;
    if (stop_) room_.notify_all();
  }

  FileSource& files_;
  const size_t workers_, window_;
  Printer& printer_;
  const FileWork& work_;

  std::mutex sourceMutex_;  // taken before m_ when both are held
  bool sourceEnded_ = false;
  size_t taken_ = 0;
  std::atomic<size_t> known_{0};
  std::atomic<bool> final_{false};
  std::atomic<Clock::rep> timeSpent_{0};
  std::atomic<size_t> filesTimed_{0};

  std::mutex m_;
  std::condition_variable room_;  // the window moved on, the files ran out, or the work stops
  std::deque<std::unique_ptr<Batch>> queue_;  // batches taken and not printed, in order
  size_t reserved_ = 0;  // batches taken or being taken, not printed
  bool exhausted_ = false;
  bool printing_ = false;
  bool stop_ = false;
};

// One file's work; when memory runs out for it, the file fails with a
// message and the others go on (what it held is given back by then).
FileResult Attempt(const FileWork& work, const std::string& file, size_t index) {
  try {
    return work(file, index);
  } catch (const std::bad_alloc&) {
    FileResult r;
    r.err = "sonometa2: " + EscapeForTerminal(file) + ": out of memory\n";
    r.exitCode = 1;
    return r;
  }
}

}  // namespace

int RunInOrder(FileSource& files, int jobs, bool progress, const FileWork& given) {
  const FileWork work = [&given](const std::string& file, size_t index) { return Attempt(given, file, index); };
  Printer printer(files, progress);
  size_t workers = (size_t)std::max(jobs, 1);
  if (files.KnownIsFinal()) workers = std::min(workers, files.Known());
  if (workers <= 1) return RunOneAtATime(files, printer, work);
  return SeveralAtATime(files, workers, printer, work).Run();
}

int RunInOrder(const std::vector<std::string>& files, int jobs, bool progress, const FileWork& work) {
  FileVector source(files);
  return RunInOrder(source, jobs, progress, work);
}

}  // namespace tool
