#include "mpeg/frame_header.h"

namespace vlm {

CFrameHeader::~CFrameHeader() = default;

}  // namespace vlm
