// The cue members of the interface: they address the cue under the cursor.
#include "object/sonometa2_object.h"
#include "vlm/interface_guard.h"

namespace vlm {
namespace {

// Copy of a stored cue string: the whole string, or null when absent.
HRESULT GetCueString(const Bstr& stored, BSTR* out) {
  if (!out) return E_POINTER;
  *out = stored.get() ? Bstr(stored.view()).release() : nullptr;
  return S_OK;
}

// The new string is built completely before the stored one is touched, so when memory runs out the
// cue keeps its old text. A null value leaves the copy empty, which turns the stored string into
// an absent one, the state GetCueString hands back as null.
HRESULT PutCueString(Bstr& stored, BSTR value) {
  Bstr copy;
  if (value) {
    // Text counts up to its first zero character: a BSTR holding "ab", a zero and "cd" is stored
    // as "ab".
    copy = Bstr(UpToZero(BstrView(value)));
    if (!copy.get()) return E_OUTOFMEMORY;
  }
  stored = std::move(copy);
  return S_OK;
}

// The member pointer lets one body serve each numeric field. Without a cue the result is 0 and
// still S_OK. The cast keeps the low 16 bits, so a stored 65535 reads back as -1, the value that
// was put.
template <class T>
HRESULT GetCueNumber(const CCuePoint* cue, T CCuePoint::*field, SHORT* out) {
  if (!out) return E_POINTER;
  *out = cue ? (SHORT)(cue->*field) : 0;
  return S_OK;
}

}  // namespace

HRESULT CSonometa2::InsertCue(LONG Position, LONG Length, BSTR Label, BSTR Note, BSTR Text, SHORT Language,
                              SHORT Country, SHORT Dialect, SHORT CodePage) try {
  CueValues v;
  v.position = (uint32_t)Position;
  v.length = (uint32_t)Length;
  // These views point into the caller's strings and own nothing, so they hold only for the
  // duration of this call.
  std::u16string_view label = UpToZero(BstrView(Label)), note = UpToZero(BstrView(Note)),
                      text = UpToZero(BstrView(Text));
  // Gives empty strings a non-null address, so that a label of "" with length 0 stays distinct
  // from a null label.
  static const OLECHAR kEmpty[1] = {0};
  // A null string is an absent one; data() of an empty view may be null.
  v.label = Label ? (label.empty() ? kEmpty : label.data()) : nullptr;
  v.labelLength = (UINT)label.size();
  v.note = Note ? (note.empty() ? kEmpty : note.data()) : nullptr;
  v.noteLength = (UINT)note.size();
  v.text = Text ? (text.empty() ? kEmpty : text.data()) : nullptr;
  v.textLength = (UINT)text.size();
  v.language = (uint16_t)Language;
  v.country = (uint16_t)Country;
  v.dialect = (uint16_t)Dialect;
  v.codePage = (uint16_t)CodePage;
  // A false result from the insertion is reported as lack of memory.
  return state_.cues.InsertSorted(v) ? S_OK : E_OUTOFMEMORY;
} catch (...) {
  // Exceptions must not cross the COM boundary, so the handler around the whole body turns them
  // into an HRESULT.
  return FailureOfCaughtException();
}

HRESULT CSonometa2::DeleteCue() try {
  state_.cues.DeleteCurrent();
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

// The count depends on the cursor: with no current cue it is 0.
HRESULT CSonometa2::get_cueCount(LONG* pVal) try {
  if (!pVal) return E_POINTER;
  *pVal = state_.cues.current() ? state_.cues.count() : 0;
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::get_cueNum(LONG* pVal) try {
  if (!pVal) return E_POINTER;
  *pVal = state_.cues.current() ? state_.cues.index() : 0;
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

// Without a current cue the number is ignored and the call still succeeds.
HRESULT CSonometa2::put_cueNum(LONG newVal) try {
  if (state_.cues.current()) state_.cues.SetCurrent(newVal);
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::get_cuePosition(LONG* pVal) try {
  if (!pVal) return E_POINTER;
  *pVal = state_.cues.current() ? (LONG)state_.cues.current()->position : 0;
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::put_cuePosition(LONG newVal) try {
  if (CCuePoint* c = state_.cues.current()) {
    // Negative positions are held at 0, so -5 is stored as 0.
    c->position = newVal < 0 ? 0 : (uint32_t)newVal;
    // A changed position can break the order that InsertCue's sorted insertion works with, so the
    // list is sorted again at once. The cue pointer is not used after this.
    state_.cues.SortByPosition();
  }
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::get_cueLength(LONG* pVal) try {
  if (!pVal) return E_POINTER;
  *pVal = state_.cues.current() ? (LONG)state_.cues.current()->length : 0;
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::put_cueLength(LONG newVal) try {
  // Negative lengths become 0 as positions do, but no new sort follows, since the order goes by
  // position.
  if (CCuePoint* c = state_.cues.current()) c->length = newVal < 0 ? 0 : (uint32_t)newVal;
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

// Defines the getter and setter of one string property. With no current cue the getter returns a
// newly allocated empty string, whereas a cue whose string is absent gives null; the caller frees
// what it gets. The setter then does nothing and reports success.
#define VLM_CUE_STRING(Name, field)                                                      \
  HRESULT CSonometa2::get_##Name(BSTR* pVal) {                                           \
    if (!pVal) return E_POINTER;                                                         \
    if (!state_.cues.current()) {                                                        \
      *pVal = SysAllocStringLen(nullptr, 0);                                             \
      return S_OK;                                                                       \
    }                                                                                    \
    return GetCueString(state_.cues.current()->field, pVal);                             \
  }                                                                                      \
  HRESULT CSonometa2::put_##Name(BSTR newVal) try {                                      \
    return state_.cues.current() ? PutCueString(state_.cues.current()->field, newVal) : S_OK; \
  } catch (...) {                                                                        \
    return FailureOfCaughtException();                                                   \
  }
// The first argument is pasted into the method names, giving get_cueLabel and put_cueLabel; the
// second must name a Bstr field of the cue.
VLM_CUE_STRING(cueLabel, label)
VLM_CUE_STRING(cueNote, note)
VLM_CUE_STRING(cueText, text)
#undef VLM_CUE_STRING

#define VLM_CUE_NUMBER(Name, field)                                                 \
  HRESULT CSonometa2::get_##Name(SHORT* pVal) {                                     \
    return GetCueNumber(state_.cues.current(), &CCuePoint::field, pVal);            \
  }                                                                                 \
  HRESULT CSonometa2::put_##Name(SHORT newVal) {                                    \
    if (CCuePoint* c = state_.cues.current()) c->field = (uint16_t)newVal;          \
    return S_OK;                                                                    \
  }
VLM_CUE_NUMBER(cueLanguage, language)
VLM_CUE_NUMBER(cueCountry, country)
VLM_CUE_NUMBER(cueDialect, dialect)
VLM_CUE_NUMBER(cueCodePage, codePage)
#undef VLM_CUE_NUMBER

}  // namespace vlm
