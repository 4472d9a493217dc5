// Text output that a terminal shows as it is: file names and tags may hold
// control characters (a title holding ESC [2J would clear the screen) and
// bytes that are not UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace tool {

// Control characters (C0, DEL, C1) as \x1b or \u009b, bytes that are not
// UTF-8 as \xe9; everything else as it is.
std::string EscapeForTerminal(std::string_view bytes);

// Text in the character set of the user's locale (LC_CTYPE), for the text
// output only; characters the set lacks become '?'. UTF-8 and the plain C
// locale pass the UTF-8 through unchanged.
std::string InLocaleCharset(const std::string& utf8);

}  // namespace tool
