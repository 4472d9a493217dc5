// The type of a file, chosen by its extension alone.
#pragma once
#include <string_view>
#include "vlm/types.h"

namespace vlm {
// The type code for a host's file name (the file is not opened).
SHORT TypeFromExtension(std::u16string_view fileName);
}  // namespace vlm
