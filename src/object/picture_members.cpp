// The picture members of ISonometa3: they address the picture under the
// cursor pictureNum, as the cue members address a cue.
#include <algorithm>

#include "object/sonometa2_object.h"
#include "object/variant_lists.h"
#include "state/errors.h"
#include "vlm/codepage.h"
#include "vlm/interface_guard.h"

namespace vlm {
namespace {

// Every reason but TooLarge gets the unreadable-file text and AUDIO_E_FILEACCESS, so a caller must
// rule out None first, as get_pictureData does. A new reason added to the enum would also land
// there until it has its own text.
HRESULT ReportPictureRefused(PictureList::DataRefused why) {
  const char16_t* text = why == PictureList::DataRefused::TooLarge
                             ? u"The picture is larger than 16 MiB; its data is not loaded."
                             : u"The picture's data can no longer be read from the file.";
  return ReportError(CLSID_Sonometa2, text, 0, nullptr, IID_ISonometa3,
                     why == PictureList::DataRefused::TooLarge ? AUDIO_E_INVALIDOPERATION : AUDIO_E_FILEACCESS);
}

// Add and ReplaceData answer with a bare bool, and their callers take false to mean the size
// limit, so the reason is fixed here.
HRESULT ReportPictureTooLarge() { return ReportPictureRefused(PictureList::DataRefused::TooLarge); }

// Text that does not convert as UTF-8 is converted from the ANSI code page instead, so a badly
// encoded description is still returned. The length is passed explicitly, so empty text becomes an
// empty BSTR, and a null one can only mean that memory ran out. The host owns the string and frees
// it.
HRESULT GetText(const std::string& utf8, BSTR* out) {
  if (!out) return E_POINTER;
  std::u16string wide = Utf8ToWide(utf8).value_or(AnsiToWide(utf8));
  *out = SysAllocStringLen(wide.data(), (UINT)wide.size());
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A negative size from the host becomes 0 before the cast; otherwise -1 would be stored as
// 4294967295.
uint32_t Dimension(LONG value) { return (uint32_t)std::max<LONG>(value, 0); }

// get(picture, out) on the current picture, which stays unchanged.
template <class Out, class Get>
HRESULT GetOfCurrent(const PictureList& list, Out* out, Get get) {
  // Tested before the cursor, so a null pointer gives E_POINTER even when no picture is selected.
  // The callbacks rely on this and do not all test it again.
  if (!out) return E_POINTER;
  // The cursor counts from 1, as the host sees it, and 0 means that no picture is selected; the
  // list itself is indexed from 0, hence n - 1.
  const size_t n = list.current();
  if (!n) return ReportFailure(Failure::IndexOutOfRange);
  return get(list.at(n - 1), out);
}

// change(picture) on the current picture, which the list marks changed.
template <class Change>
HRESULT EditCurrent(PictureList& list, Change change) {
  const size_t n = list.current();
  if (!n) return ReportFailure(Failure::IndexOutOfRange);
  // Edit is reached only with a picture selected, but without comparing values: putting the value
  // a picture already has goes through it as well.
  change(list.Edit(n - 1));
  return S_OK;
}

// Writes without testing the pointer, which GetOfCurrent has already done. It returns S_OK so that
// a getter's callback can be a single expression.
template <class T>
HRESULT Store(T* out, T value) {
  *out = value;
  return S_OK;
}

template <class N>
LONG ToLong(N n) {
  // The comparison is made in N, before the narrowing cast, so a width of 3000000000 is reported
  // as 2147483647 and not as a negative number. N must be able to hold INT32_MAX, and only the
  // upper end is limited.
  return (LONG)std::min<N>(n, (N)INT32_MAX);
}

}  // namespace

HRESULT CSonometa2::get_pictureCount(LONG* pVal) try {
  if (!pVal) return E_POINTER;
  *pVal = (LONG)state_.pictures.size();
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

// With no picture selected this gives 0 and S_OK, while the members that read or change a picture
// fail with IndexOutOfRange.
HRESULT CSonometa2::get_pictureNum(LONG* pVal) try {
  if (!pVal) return E_POINTER;
  *pVal = (LONG)state_.pictures.current();
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::put_pictureNum(LONG newVal) try {
  // The sign is tested before the cast, as -1 would turn into a huge size_t. Zero is refused too:
  // the host can read it as "no picture" but cannot select it. The upper bound is left to Select.
  if (newVal < 1 || !state_.pictures.Select((size_t)newVal)) return ReportFailure(Failure::IndexOutOfRange);
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::get_pictureType(LONG* pVal) try {
  return GetOfCurrent(state_.pictures, pVal, [](const Picture& p, LONG* out) { return Store(out, (LONG)p.type); });
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::get_pictureMime(BSTR* pVal) try {
  return GetOfCurrent(state_.pictures, pVal, [](const Picture& p, BSTR* out) { return GetText(p.mime, out); });
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::get_pictureDescription(BSTR* pVal) try {
  return GetOfCurrent(state_.pictures, pVal,
                      [](const Picture& p, BSTR* out) { return GetText(p.description, out); });
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::get_pictureWidth(LONG* pVal) try {
  return GetOfCurrent(state_.pictures, pVal, [](const Picture& p, LONG* out) { return Store(out, ToLong(p.width)); });
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::get_pictureHeight(LONG* pVal) try {
  return GetOfCurrent(state_.pictures, pVal,
                      [](const Picture& p, LONG* out) { return Store(out, ToLong(p.height)); });
} catch (...) {
  return FailureOfCaughtException();
}

// Answers from the size kept in the list's entry, without the Data call of get_pictureData, so a
// host can ask for the size before it loads anything.
HRESULT CSonometa2::get_pictureSize(LONGLONG* pVal) try {
  return GetOfCurrent(state_.pictures, pVal, [](const Picture& p, LONGLONG* out) {
    *out = (LONGLONG)std::min<uint64_t>(p.size, INT64_MAX);
    return S_OK;
  });
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::get_pictureData(VARIANT* pVal) try {
  if (!pVal) return E_POINTER;
  const size_t n = state_.pictures.current();
  if (!n) return ReportFailure(Failure::IndexOutOfRange);
  PictureBytes bytes;
  // The data is asked of the list and not of the Picture, and the request can be refused, which is
  // why this getter does not go through GetOfCurrent. The bytes count only when the answer is
  // None.
  PictureList::DataRefused why = state_.pictures.Data(n - 1, &bytes);
  if (why != PictureList::DataRefused::None) return ReportPictureRefused(why);
  return MakeByteArray(bytes, pVal);
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::put_pictureType(LONG newVal) try {
  return EditCurrent(state_.pictures, [&](Picture& p) { p.type = newVal; });
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::put_pictureMime(BSTR newVal) try {
  return EditCurrent(state_.pictures, [&](Picture& p) { p.mime = Utf8UpToZero(newVal); });
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::put_pictureDescription(BSTR newVal) try {
  return EditCurrent(state_.pictures, [&](Picture& p) { p.description = Utf8UpToZero(newVal); });
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::put_pictureWidth(LONG newVal) try {
  return EditCurrent(state_.pictures, [&](Picture& p) { p.width = Dimension(newVal); });
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::put_pictureHeight(LONG newVal) try {
  return EditCurrent(state_.pictures, [&](Picture& p) { p.height = Dimension(newVal); });
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::put_pictureData(VARIANT* newVal) try {
  // The cursor is checked before the argument: with no picture selected, even an unusable VARIANT
  // is reported as IndexOutOfRange.
  const size_t n = state_.pictures.current();
  if (!n) return ReportFailure(Failure::IndexOutOfRange);
  std::optional<PictureBytes> bytes = BytesOf(newVal);
  if (!bytes) return ReportFailure(Failure::InvalidParameter);
  if (!state_.pictures.ReplaceData(n - 1, std::move(*bytes))) return ReportPictureTooLarge();
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::AddPicture(LONG pictureType, BSTR mime, BSTR description, VARIANT* data) try {
  // No selected picture is needed here, so this also works on an empty list. The argument is
  // converted first, and one that yields no bytes leaves the list untouched.
  std::optional<PictureBytes> bytes = BytesOf(data);
  if (!bytes) return ReportFailure(Failure::InvalidParameter);
  Picture p;
  p.type = pictureType;
  p.mime = Utf8UpToZero(mime);
  p.description = Utf8UpToZero(description);
  // Both the picture and its bytes are moved from, so neither may be used after this call, even
  // when it returns false.
  if (!state_.pictures.Add(std::move(p), std::move(*bytes))) return ReportPictureTooLarge();
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::DeletePicture() try {
  const size_t n = state_.pictures.current();
  if (!n) return ReportFailure(Failure::IndexOutOfRange);
  state_.pictures.Remove(n - 1);
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

}  // namespace vlm
