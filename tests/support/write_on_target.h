// Runs a writer as the component runs it: on the file's write target, opened
// and locked for the call (for the benchmarks that call a writer directly).
#pragma once
#include <string>

#include "state/write_outcome.h"
#include "vlm/write_target.h"

namespace vlmtest {

template <typename Write>
vlm::WriteOutcome WriteOnTarget(const std::string& path, Write write) {
  vlm::WriteTarget target(path);
  if (!target.ok()) return vlm::WriteOutcome::FromErrno(target.error(), "opening the file");
  return write(target);
}

}  // namespace vlmtest
