// The AIFF reader and probe on arbitrary bytes in memory, and the writer on
// them as a file with a new title and one more marker: every read must end
// cleanly, and a write must either leave the file as it was or give a file
// whose title reads back.
#include "aiff/aiff_format.h"
#include "fuzz_support.h"
#include "support/write_through_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlm::MemoryBytes bytes(data, size);
  vlm::ProbeAiff(bytes);
  vlm::AudioState state;
  if (!vlm::ReadAiff(state, bytes)) return 0;

  const std::string& path = vlmfuzz::ScratchFile(data, size, ".aiff");
  vlm::FileName name;
  name.path = path;
  if (FAILED(state.infoTitle.AssignWide(u"Fuzzed title"))) return 0;
  vlm::CueValues cue;
  cue.position = 12345;
  cue.label = u"Fuzzed";
  cue.labelLength = 6;
  if (!state.cues.InsertAfterCurrent(cue)) return 0;
  if (!vlmtest::WriteThroughTarget(vlm::WriteAiffFile, state, name).ok()) {
    vlmfuzz::RequireUnchanged(path, data, size);
    return 0;
  }
  vlm::AudioState again;
  const std::vector<uint8_t> written = vlmfuzz::Contents(path);
  vlm::ReadAiff(again, vlm::MemoryBytes(written));
  if (again.infoTitle.view() != u"Fuzzed title") __builtin_trap();
  return 0;
}
