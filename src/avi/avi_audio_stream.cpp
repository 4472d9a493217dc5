/*
 * Opens AVI bytes through the AVIFile library and looks up the first audio stream.
 */
#include "avi/avi_audio_stream.h"

namespace vlm {

AviAudioStream::AviAudioStream(const ByteSource& file) {
  AVIFileInit();
  if (AviFileOpenBytes(&file_, file) != S_OK) {
    file_ = nullptr;
    return;
  }
  if (AVIFileGetStream(file_, &stream_, streamtypeAUDIO, 0) != S_OK) stream_ = nullptr;
}

// Runs after a failed open too, so AVIFileExit balances AVIFileInit.
AviAudioStream::~AviAudioStream() {
  if (stream_) AVIStreamRelease(stream_);
  if (file_) AVIFileRelease(file_);
  AVIFileExit();
}

}  // namespace vlm
