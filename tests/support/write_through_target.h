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
