#include "musepack/musepack_format.h"

// Not read yet: the dispatcher's values stand.
namespace vlm {
void ReadMusepackFile(AudioState&, const FileName&) {}
void WriteMusepackFile(AudioState&, const FileName&) {}
int ProbeMPCFile(const std::string&) { return 0; }
}  // namespace vlm
