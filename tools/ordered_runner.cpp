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
  std::condition_variable room;  // the window moved on, or the work stops
  size_t printed = 0;    // results before this one are printed
  size_t next = 0;       // the next file a worker takes
  bool printing = false;  // a worker is printing the results that are ready
  bool stop = false;
  // The worker whose result is the next to print prints it and every ready
  // one after it: no thread sleeps waiting for a result, so none has to be
  // woken for each record.
  auto printReady = [&](std::unique_lock<std::mutex>& lock) {
    printing = true;
    while (!stop && printed < files.size() && slots[printed % window].has_value()) {
      FileResult r = std::move(*slots[printed % window]);
      slots[printed % window].reset();
      const size_t at = printed;
      lock.unlock();
      bool ok = print(r, at + 1);
      lock.lock();
      printed = at + 1;
      if (!ok) stop = true;
      // The slot given back is for one worker; a worker that is not waiting
      // finds the room itself.
      if (ok) room.notify_one();
    }
    printing = false;
    if (stop) room.notify_all();
  };
  auto worker = [&] {
    for (;;) {
      size_t i;
      {
        std::unique_lock<std::mutex> lock(m);
        room.wait(lock, [&] { return stop || next >= files.size() || next < printed + window; });
        if (stop || next >= files.size()) return;
        i = next++;
        // The last file is taken: the workers waiting for room end.
        if (next == files.size()) room.notify_all();
      }
      FileResult r = work(files[i], i);
      std::unique_lock<std::mutex> lock(m);
      slots[i % window] = std::move(r);
      if (i == printed && !printing) printReady(lock);
    }
  };
  std::vector<std::thread> pool;
  for (size_t w = 0; w < workers; ++w) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  output.Flush();
  output.SetProgress(nullptr);
  return stop ? 1 : exitCode;
}

}  // namespace tool
