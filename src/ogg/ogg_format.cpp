#include "ogg/ogg_format.h"

// Not read yet: the dispatcher's values stand.
namespace vlm {
void ReadOggVorbisFile(AudioState&, const FileName&) {}
void WriteOggVorbisFile(AudioState&, const FileName&) {}
int ProbeOggVorbisFile(const std::string&) { return 0; }
}  // namespace vlm
