// How the command reaches the component: one object per file being read.
#pragma once
#include <optional>
#include <string>
#include "vlmsonometa2/sonometa2.h"

namespace tool {

// Creates a Sonometa2 object through the registry; null with the status on
// failure.
ISonometa2* CreateSonometa2(HRESULT* status);

// Says on standard error that the component could not be created; returns 1.
int ReportCreateFailure(HRESULT status);

// A host string as UTF-8, or nothing for a null string (and frees it).
std::optional<std::string> TakeUtf8(BSTR s);
// A text argument (UTF-8; other bytes as the ANSI code page reads them).
BSTR MakeBstr(const std::string& utf8);
// A file name: its bytes as the platform's path conversion spells them, so
// that a name which is not UTF-8 reaches the same file.
BSTR MakeNameBstr(const std::string& bytes);
// The description of the thread's error record, taking the record.
std::optional<std::string> TakeErrorDescription(std::optional<std::string>* source = nullptr);

}  // namespace tool
