// The genre list: ID3v1 numbering with its common extensions up to 147.
#pragma once
#include <cstdint>

namespace vlm {

constexpr int kGenreCount = 148;
constexpr int16_t kGenreOther = 12;

// The name of a genre number; numbers outside the list name "Other".
const char* GenreName(int number);
// The number whose name equals the text exactly, or -1.
int GenreIndexOf(const char* text);

}  // namespace vlm
