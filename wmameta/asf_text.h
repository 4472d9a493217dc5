// Text as ASF stores it: UTF-16LE, normally ending in a counted 0x0000.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vlm::asf {

// Decodes byteLength bytes, stopping at the first 0x0000. An odd length
// drops its last byte (some old writers counted one byte short).
std::u16string DecodeUtf16(const uint8_t* bytes, size_t byteLength);

// The text shortened to at most maxUnits code units without splitting a
// surrogate pair, for fields whose length is a WORD.
std::u16string_view FitUnits(std::u16string_view text, size_t maxUnits);

// Compares two attribute names as ASF readers do: ASCII case folded.
bool SameName(std::u16string_view a, std::u16string_view b);

}  // namespace vlm::asf
