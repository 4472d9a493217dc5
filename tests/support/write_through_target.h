// Runs a format's writer as the object runs it: on the file opened once and
// locked, whose name is then only the writer's label for it.
#pragma once
#include "state/audio_state.h"
#include "state/write_outcome.h"
#include "vlm/write_target.h"

namespace vlmtest {

template <class Writer>
vlm::WriteOutcome WriteThroughTarget(Writer writer, vlm::AudioState& state, const vlm::FileName& name) {
  vlm::WriteTarget target(name.path);
  if (target.busy()) return {vlm::WriteStatus::Busy, 0, {}};
  if (!target.ok()) return vlm::WriteOutcome::FromErrno(target.error(), "opening the file");
  return writer(state, name, target);
}

}  // namespace vlmtest

namespace vlmtest {

// A write target for one call to a part of a writer: it lives to the end of
// the full expression, as a name given in its place would have been opened
// and closed within the call.
struct TargetFor {
  explicit TargetFor(const std::string& path) : target(path) {}
  operator vlm::WriteTarget&() { return target; }
  vlm::WriteTarget target;
};

}  // namespace vlmtest
