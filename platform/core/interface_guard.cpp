/*
 * Turns the exception being handled into an HRESULT and an error record; it rethrows, so call it
 * only inside a catch block.
 */
#include "vlm/interface_guard.h"

#include <exception>
#include <new>

#include "vlm/errorinfo.h"
#include "vlm/hresult.h"

namespace vlm {

HRESULT FailureOfCaughtException() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    SetErrorRecord({.description = u"Exceeded available memory."});
    return E_OUTOFMEMORY;
  } catch (...) {
    SetErrorRecord({.description = u"Unexpected error."});
    return E_UNEXPECTED;
  }
}

}  // namespace vlm
