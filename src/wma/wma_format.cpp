#include "wma/wma_format.h"

// Not read yet: the dispatcher's values stand.
namespace vlm {
void ReadWmaFile(AudioState&, const FileName&) {}
void WriteWmaFile(AudioState&, const FileName&) {}
}  // namespace vlm
