// The C run-time's reading of a leading decimal number in wide text (as
// _wtol does): blanks skipped, an optional sign, the digits; 0 when there
// are none; LONG_MAX or LONG_MIN when the number does not fit.
#pragma once
#include <string_view>

#include "vlm/types.h"

namespace vlm {
LONG WideToLong(std::u16string_view text);
}  // namespace vlm
