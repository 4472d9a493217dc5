// AVI stream access and the AVI audio reader on arbitrary bytes.
#include "avi/avi_format.h"
#include "fuzz_support.h"
#include "vlm/avifile.h"

namespace {

void WalkStreams(const std::string& path) {
  vlm::AVIFileInit();
  vlm::PAVIFILE file = nullptr;
  if (vlm::AVIFileOpenA(&file, path.c_str(), vlm::OF_SHARE_DENY_WRITE, nullptr) == S_OK) {
    // Asks for at most four streams, indexes 0 to 3, whatever the input declares. The first index
    // that fails ends the loop, and the file release and AVIFileExit below still run.
    for (LONG i = 0; i < 4; ++i) {
      vlm::PAVISTREAM stream = nullptr;
      if (vlm::AVIFileGetStream(file, &stream, 0, i) != S_OK) break;
      vlm::AVISTREAMINFOA info;
      vlm::AVIStreamInfoA(stream, &info, sizeof info);
      LONG size = 0;
      if (vlm::AVIStreamReadFormat(stream, 0, nullptr, &size) == S_OK) {
        uint8_t block[180];
        // The capacity passed in is the fixed 180 bytes of block, not the size just reported,
        // which depends on the input and may be larger.
        LONG want = sizeof block;
        vlm::AVIStreamReadFormat(stream, 0, block, &want);
      }
      vlm::AVIStreamRelease(stream);
    }
    vlm::AVIFileRelease(file);
  }
  vlm::AVIFileExit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = vlmfuzz::ScratchFile(data, size, ".avi");
  // All three readers take the same scratch file in turn, and their results are ignored because
  // arbitrary bytes may rightly be refused.
  WalkStreams(path);
  vlm::ProbeAVIFile(path);
  vlm::FileName name;
  name.path = path;
  vlm::AudioState state;
  state.Type = TYPE_AVI;
  vlm::ReadAviFile(state, name);
  return 0;
}
