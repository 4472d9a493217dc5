/*
 * Opens the file, then its first audio stream; a failure at either step leaves stream_ null, and
 * the destructor releases in reverse order.
 */
#include "avi/avi_audio_stream.h"

namespace vlm {

AviAudioStream::AviAudioStream(const std::string& path) {
  AVIFileInit();
  if (AVIFileOpenA(&file_, path.c_str(), OF_SHARE_DENY_WRITE, nullptr) != S_OK) {
    file_ = nullptr;
    return;
  }
  if (AVIFileGetStream(file_, &stream_, streamtypeAUDIO, 0) != S_OK) stream_ = nullptr;
}

AviAudioStream::~AviAudioStream() {
  if (stream_) AVIStreamRelease(stream_);
  if (file_) AVIFileRelease(file_);
  AVIFileExit();
}

}  // namespace vlm
