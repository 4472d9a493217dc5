#include "mpeg/mpeg_format.h"

// Not read yet: the dispatcher's values stand.
namespace vlm {
void ReadMpegFile(AudioState&, const FileName&) {}
void WriteMpegFile(AudioState&, const FileName&) {}
int ProbeMPEGFile(const std::string&) { return 0; }
}  // namespace vlm
