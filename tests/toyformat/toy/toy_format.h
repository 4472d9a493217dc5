// A format that exists only in the tests, to show what a new format takes:
// this folder (its row is in toy_format.cpp) and one line in
// object/format_table.cpp. A ".toy" file is "TOY1", a 32-bit little-endian
// sample rate and a title up to the end.
#pragma once
#include "state/format_descriptor.h"

namespace vlm {
constexpr SHORT kToyType = 99;
extern const FormatDescriptor kToyFormat;
}  // namespace vlm
