#include "ordered_runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "audio_object.h"
#include "output.h"

namespace tool {

int RunInOrder(const std::vector<std::string>& files, int jobs, bool progress,
               const std::function<FileResult(const std::string&, size_t)>& work) {
  ProgressBar bar(files.size(), progress);
  Output& output = Output::Get();
  output.SetProgress(&bar);
  int exitCode = 0;
  auto print = [&](FileResult& r, size_t done) {
    if (FAILED(r.createFailure)) {
      output.Flush();
      output.SetProgress(nullptr);
      ReportCreateFailure(r.createFailure);
      return false;
    }
    output.Emit(r.out, r.err);
    exitCode = std::max(exitCode, r.exitCode);
    output.Advance(done);
    return true;
  };

  size_t workers = std::min<size_t>((size_t)std::max(jobs, 1), files.size());
  if (workers <= 1) {
    for (size_t i = 0; i < files.size(); ++i) {
      FileResult r = work(files[i], i);
      if (!print(r, i + 1)) return 1;
    }
    output.Flush();
    output.SetProgress(nullptr);
    return exitCode;
  }

  const size_t window = workers * 4;
  std::vector<std::optional<FileResult>> slots(window);  // result i lives in slot i % window
  std::mutex m;
  // Each waits for its own event, so that a result wakes the printer only
  // and a printed record wakes one worker only.
  std::condition_variable filled;  // the result to print next is there
  std::condition_variable room;    // the window moved on, or the work stops
  size_t printed = 0;  // results before this one are printed
  size_t next = 0;     // the next file a worker takes
  bool stop = false;
  auto worker = [&] {
    for (;;) {
      size_t i;
      {
        std::unique_lock<std::mutex> lock(m);
        room.wait(lock, [&] { return stop || next >= files.size() || next < printed + window; });
        if (stop || next >= files.size()) return;
        i = next++;
      }
      FileResult r = work(files[i], i);
      bool awaited;
      {
        std::lock_guard<std::mutex> lock(m);
        slots[i % window] = std::move(r);
        awaited = i == printed;
      }
      if (awaited) filled.notify_one();
    }
  };
  std::vector<std::thread> pool;
  for (size_t w = 0; w < workers; ++w) pool.emplace_back(worker);
  bool ok = true;
  for (size_t i = 0; i < files.size() && ok; ++i) {
    FileResult r;
    {
      std::unique_lock<std::mutex> lock(m);
      filled.wait(lock, [&] { return slots[i % window].has_value(); });
      r = std::move(*slots[i % window]);
      slots[i % window].reset();
    }
    ok = print(r, i + 1);
    bool wasFull;
    {
      std::lock_guard<std::mutex> lock(m);
      wasFull = next >= printed + window;
      printed = i + 1;
      if (!ok) stop = true;
    }
    if (!ok)
      room.notify_all();
    else if (wasFull)
      room.notify_one();
  }
  {
    // Workers that wait for room while the last files are taken end now.
    std::lock_guard<std::mutex> lock(m);
    stop = true;
  }
  room.notify_all();
  for (auto& t : pool) t.join();
  output.Flush();
  output.SetProgress(nullptr);
  return ok ? exitCode : 1;
}

}  // namespace tool
