#include "mpeg/frame_header.h"

namespace vlm {

CFrameHeader::~CFrameHeader() = default;

int SamplesPerFrame(int version) { return version == 1 ? 1152 : 576; }

}  // namespace vlm
