// The genre number of an ID3v2 genre text (TCON), as other readers take it:
// "(17)", "(17)Rock", "17" and "Rock" all name genre 17 of the list.
#pragma once
#include <string_view>

namespace vlm {

// 0 to 148 (148: a number beyond the list), 12 when the text names none.
int Id3v2GenreNumber(std::string_view text);

}  // namespace vlm
