// No exception crosses the binary interface: a C or ctypes host cannot catch
// one, and an unwinding C++ host would be terminated. Every exported entry
// point and every interface method that can allocate ends in
//
//   HRESULT Thing::Method(...) try { ... } catch (...) { return vlm::FailureOfCaughtException(); }
//
// which turns std::bad_alloc into E_OUTOFMEMORY and anything else into
// E_UNEXPECTED, and leaves an error record that says so. An exported
// function that cannot throw (arithmetic, malloc, the error record's own
// functions) is declared noexcept instead, so that the compiler holds it to that.
#pragma once
#include "vlm/types.h"

namespace vlm {

// Call only inside a catch block.
HRESULT FailureOfCaughtException() noexcept;

}  // namespace vlm
