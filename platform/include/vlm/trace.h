// The diagnostic trace: with VLM_TRACE=1 in the environment, readers and
// writers say on standard error what they found where and why they stopped.
// It is what a user attaches to a report of a file that reads wrong.
#pragma once

namespace vlm {

bool TraceEnabled();
// One line "vlm: <text>" on standard error when the trace is on.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vlm

// Skips the formatting of the arguments when the trace is off.
#define VLM_TRACE(...)                      \
  do {                                      \
    if (::vlm::TraceEnabled()) ::vlm::Trace(__VA_ARGS__); \
  } while (0)
