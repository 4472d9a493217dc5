#include "wave/wave_format.h"

// Not read yet: the dispatcher's values stand.
namespace vlm {
void ReadWaveFile(AudioState&, const FileName&) {}
void WriteWaveFile(AudioState&, const FileName&) {}
int ProbeWAVFile(const std::string&) { return 0; }
}  // namespace vlm
