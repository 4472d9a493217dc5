// The one place where text changes encoding. Tag texts inside the component
// are 8-bit in the system ANSI code page (the VLM_ANSI_CODEPAGE setting, a
// Windows code page number, default 1252, 65001 meaning UTF-8); file names
// always cross to the file system as UTF-8.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include "vlm/types.h"

namespace vlm {

// The system ANSI code page, read once from the environment.
unsigned AnsiCodePage();
// For tests: use another code page from now on (0 returns to the setting).
void SetAnsiCodePageForTesting(unsigned codePage);

// True when the byte starts a two-byte character of the ANSI code page.
bool IsAnsiLeadByte(uint8_t byte);

// Wide to ANSI; unrepresentable characters become the default character '?'.
std::string WideToAnsi(std::u16string_view text);
// Wide to ANSI only when every character survives the trip back unchanged.
std::optional<std::string> WideToAnsiExact(std::u16string_view text);
// ANSI to wide; bytes that do not decode become U+FFFD.
std::u16string AnsiToWide(std::string_view text);

// UTF-8 <-> UTF-16. Utf8ToWide answers nothing for invalid UTF-8.
std::optional<std::u16string> Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);

// File names on Linux are bytes. A name crosses to wide text as UTF-8, and
// each byte that is not part of valid UTF-8 becomes one of U+DC80..U+DCFF
// (the "surrogate escape" other runtimes use), so every name a directory
// lists survives the trip to a host and back.
// A host's file name as the file system spells it.
std::string FileSystemName(std::u16string_view wide);
// A name from the file system as a host sees it.
std::u16string WideFileSystemName(std::string_view bytes);

// A conversion between a Windows code page number and wide text, for texts
// that carry their own code page (UTF-16 is handled by the callers).
std::optional<std::u16string> CodePageToWide(unsigned codePage, std::string_view text);

}  // namespace vlm
