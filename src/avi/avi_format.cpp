#include "avi/avi_format.h"

// Not read yet: the dispatcher's values stand.
namespace vlm {
void ReadAviFile(AudioState&, const FileName&) {}
int ProbeAVIFile(const std::string&) { return -1; }
}  // namespace vlm
