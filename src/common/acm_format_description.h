// Finishing the format information of a stream through the codec registry:
// the decoded sample count and the one-line format description. The RIFF
// WAVE and AVI readers both end with it.
#pragma once
#include <cstdint>
#include <span>

#include "common/saturated_figures.h"
#include "state/audio_state.h"
#include "vlm/waveformat.h"

namespace vlm {

// `source` is the stored format (header and extra bytes), `target` the
// format it decodes to, `storedBytes` the stored data's length. Samples
// becomes the number of decoded sample frames, and FormatString the
// converter's name for the tag, a blank and its text for the format. When no
// converter decodes source to target the description stays as it is; when
// the decoded size cannot be given (or the target's block alignment is 0)
// Samples is the byte count. Returns the count Samples was given, before it
// was held to 32 bits.
uint64_t DescribeAcmFormat(std::span<const uint8_t> source, const WAVEFORMATEX& target, uint64_t storedBytes,
                           AudioState& state);

}  // namespace vlm
