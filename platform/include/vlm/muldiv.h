#pragma once
#include "vlm/types.h"

// a * b / c with a 64-bit intermediate, rounded to nearest (halves away from
// zero); -1 when c is 0 or the result does not fit in 32 bits.
VLM_EXPORT int32_t MulDiv(int32_t a, int32_t b, int32_t c) noexcept;
