// The stream's length in frames: counted by the walk, or as the first
// frame's Xing or VBRI header states it.
#include <algorithm>

#include "mpeg/file_window.h"
#include "mpeg/frame_header.h"
#include "mpeg/mp3_info.h"

namespace vlm {

void CMp3Info::ReadInfoFrame(FileWindow& file) {
  infoFrame = InfoFrame{};
  infoCountFits = false;
  if (infoFramePos < 0 || !file.ok()) return;
  const uint8_t* bytes = nullptr;
  if (file.View(infoFramePos, 4, bytes) < 4) return;
  CFrameHeader header;
  header.SetHeader(bytes);
  // Only the frame's own bytes are looked at, never the next frame's.
  const int length = NominalFrameLength(header.GetBitrate(), header.GetFrequency(), header.GetVersion()) +
                     header.GetPadding();
  if (length < 4) return;
  const size_t got = file.View(infoFramePos, (size_t)length, bytes);
  infoFrame = ParseInfoFrame(bytes, got);
  // A count of more frames than the file holds at the lowest bit rate is
  // not taken for the length (a file cut short, or a damaged header).
  const int lowestRate = header.GetVersion() == 1 ? 32 : 8;
  const int shortest = NominalFrameLength(lowestRate, header.GetFrequency(), header.GetVersion());
  infoCountFits = shortest > 0 && infoFrame.frames <= (file.size() - infoFramePos) / shortest;
}

int64_t CMp3Info::ExactFrames() const {
  if (walkedFrames >= 0) return walkedFrames;
  return infoCountFits ? infoFrame.frames : -1;
}

}  // namespace vlm
