// Walking bytes that are mostly UTF-8: file names and texts from files may
// hold bytes that are not.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tool {

// The length of the well-formed UTF-8 sequence at s[i] and its code point,
// or 0 when the byte there starts none.
size_t Utf8SequenceAt(std::string_view s, size_t i, uint32_t* codePoint);

}  // namespace tool
