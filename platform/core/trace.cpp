#include "vlm/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vlm {

bool TraceEnabled() {
  // Read once: the trace is a setting of the process.
  static const bool enabled = [] {
    const char* v = std::getenv("VLM_TRACE");
    return v && *v && std::strcmp(v, "0") != 0;
  }();
  return enabled;
}

void Trace(const char* format, ...) {
  if (!TraceEnabled()) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // One write per line, so that lines of threads do not interleave.
  std::fprintf(stderr, "vlm: %s\n", line);
}

}  // namespace vlm
