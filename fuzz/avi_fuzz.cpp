// AVI stream access and the AVI audio reader on arbitrary bytes.
#include "avi/avi_format.h"
#include "vlm/avifile.h"

namespace {

void WalkStreams(const vlm::ByteSource& bytes) {
  vlm::AVIFileInit();
  vlm::PAVIFILE file = nullptr;
  if (vlm::AviFileOpenBytes(&file, bytes) == S_OK) {
    // Tries at most four streams, and stops at the first index that gives none.
    for (LONG i = 0; i < 4; ++i) {
      vlm::PAVISTREAM stream = nullptr;
      if (vlm::AVIFileGetStream(file, &stream, 0, i) != S_OK) break;
      vlm::AVISTREAMINFOA info;
      vlm::AVIStreamInfoA(stream, &info, sizeof info);
      LONG size = 0;
      // The first call passes no buffer and asks for the size alone. The second offers 180 bytes
      // whatever that size was, so a longer format meets a buffer too short for it.
      if (vlm::AVIStreamReadFormat(stream, 0, nullptr, &size) == S_OK) {
        uint8_t block[180];
        LONG want = sizeof block;
        vlm::AVIStreamReadFormat(stream, 0, block, &want);
      }
      vlm::AVIStreamRelease(stream);
    }
    vlm::AVIFileRelease(file);
  }
  // Reached also when the open failed, to pair with AVIFileInit.
  vlm::AVIFileExit();
}

}  // namespace

// Results are ignored: arbitrary bytes may be refused, and only a crash, a hang or a sanitizer
// report counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vlm::MemoryBytes bytes(data, size);
  WalkStreams(bytes);
  vlm::ProbeAVIFile(bytes);
  vlm::AudioState state;
  state.Type = TYPE_AVI;
  vlm::ReadAviFile(state, bytes, vlm::FileName{});
  return 0;
}
