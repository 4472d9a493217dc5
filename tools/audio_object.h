// How the command reaches the component: an object per file written, and
// one object per worker thread for the files it reads.
#pragma once
#include <optional>
#include <string>
#include "vlm/bstr.h"
#include "vlm/unknown.h"
#include "vlmsonometa2/sonometa2.h"

namespace tool {

// Creates a Sonometa2 object through the registry; null with the status on
// failure.
vlm::ComPtr<ISonometa2> CreateSonometa2(HRESULT* status);

// The calling thread's object for reads, created on its first use and kept
// (each read starts afresh) until the thread ends; null with the status when
// it cannot be created, and the next call tries again. Not for writes.
ISonometa2* ThreadSonometa2(HRESULT* status);

// Says on standard error that the component could not be created; returns 1.
int ReportCreateFailure(HRESULT status);

// A host string as UTF-8, or nothing for a null string.
std::optional<std::string> Utf8Of(const vlm::Bstr& s);
// A text argument (UTF-8; other bytes as the ANSI code page reads them).
vlm::Bstr MakeBstr(const std::string& utf8);
// A file name: its bytes as the platform's path conversion spells them, so
// that a name which is not UTF-8 reaches the same file.
vlm::Bstr MakeNameBstr(const std::string& bytes);
// The description of the thread's error record, taking the record.
std::optional<std::string> TakeErrorDescription(std::optional<std::string>* source = nullptr);

}  // namespace tool
