#include "interrupts.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "output.h"

// The write path keeps the names of the temporary files of writes in
// progress, for removal on an interrupt.
#if __has_include("vlm/pending_temp_files.h")
#include "vlm/pending_temp_files.h"
#include "vlm/write_target.h"
#define VLM_HAS_PENDING_TEMP_FILES 1
#endif

namespace tool {

void RemoveTemporaryFiles() {
#ifdef VLM_HAS_PENDING_TEMP_FILES
  vlm::RemovePendingTempFiles();
#endif
}

namespace {

std::atomic<bool> gInterruptTaken{false};

// A write under way is let finish (no new one begins), so the file holds
// its old tags or its new ones whole; what to tell the user of each.
std::string FinishWritesInProgress() {
  std::string said;
#ifdef VLM_HAS_PENDING_TEMP_FILES
  for (const vlm::WriteTarget::Finished& f : vlm::WriteTarget::FinishWritesInProgress(std::chrono::seconds(10)))
    said += "sonometa2: interrupted: " + f.name + (f.written ? " was written\n" : " was not written\n");
#endif
  return said;
}

// Ends the command, once: the temporary files removed, what became of the
// writes said.
[[noreturn]] void EndAfterInterrupt(int sig, const std::string& said) {
  static std::atomic<bool> ending{false};
  if (ending.exchange(true)) {
    for (;;) ::pause();  // the other thread ends it
  }
  RemoveTemporaryFiles();
  std::fputs(said.c_str(), stderr);
  ::_exit(128 + sig);
}

}  // namespace

bool InterruptTaken() { return gInterruptTaken.load(); }

void AwaitEndAfterInterrupt() {
  for (;;) ::pause();
}

void WatchInterrupts() {
  // A closed output pipe is seen as EPIPE where the output is written.
  ::signal(SIGPIPE, SIG_IGN);
  static sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  // The signal is taken here, by an ordinary thread: no code runs inside a
  // handler, so the record being printed is finished first.
  std::thread([] {
    int sig = 0;
    while (sigwait(&set, &sig) != 0) {
    }
    gInterruptTaken.store(true);
    const std::string said = FinishWritesInProgress();
    // The records gathered go to a pipe whose reader may take no more: the
    // command ends a moment later all the same.
    std::thread([sig, said] {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      EndAfterInterrupt(sig, said);
    }).detach();
    Output::Get().StopForExit();
    EndAfterInterrupt(sig, said);
  }).detach();
}

}  // namespace tool
