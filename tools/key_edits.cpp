/*
 * Collects the tag edits of a command line, sends them to the component and finds out which did
 * not survive in the file. Adding and removing both fold the key and change its single entry in
 * edits_, which keeps the order in which keys were first named. Apply sends each entry as one
 * array holding all its values, and Losses asks an object for the same keys and compares.
 */
#include "key_edits.h"

#include "audio_object.h"
#include "tag_report.h"
#include "text_escape.h"

namespace tool {
namespace {

// Keys name the same entry whatever the case of their ASCII letters, as the
// component matches them.
std::string Folded(std::string key) {
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  return key;
}

std::string Quoted(const std::vector<std::string>& values) {
  if (values.empty()) return "nothing";
  std::string s;
  for (const std::string& v : values) s += (s.empty() ? "\"" : ", \"") + EscapeForTerminal(v) + "\"";
  return s;
}

// No values give an array of length zero, which is how a removal is sent. VT_EMPTY comes back only
// when the array could not be created, and Apply turns that into E_OUTOFMEMORY. The caller must
// clear the result.
VARIANT StringArray(const std::vector<std::string>& values) {
  VARIANT v;
  VariantInit(&v);
  SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 0, (ULONG)values.size());
  if (!a) return v;
  // The array takes ownership of each string here, so VariantClear frees them together with it.
  for (size_t i = 0; i < values.size(); ++i) static_cast<BSTR*>(a->pvData)[i] = MakeBstr(values[i]).release();
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = a;
  return v;
}

}  // namespace

auto KeyEdits::Find(const std::string& key) -> decltype(edits_)::iterator {
  for (auto it = edits_.begin(); it != edits_.end(); ++it)
    if (it->first == key) return it;
  // Growing the vector invalidates earlier iterators, so callers use the result at once.
  return edits_.emplace(edits_.end(), key, std::vector<std::string>());
}

std::optional<std::string> KeyEdits::AddTag(const std::string& text) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return "--tag needs KEY=VALUE, not \"" + text + "\"";
  // The first equals sign splits the text: artist=A=B gives the key ARTIST and the value A=B.
  auto entry = Find(Folded(text.substr(0, eq)));
  // KEY= removes the key, and the values given after it start again.
  if (eq + 1 == text.size())
    entry->second.clear();
  else
    entry->second.push_back(text.substr(eq + 1));
  return std::nullopt;
}

void KeyEdits::RemoveTag(const std::string& key) { Find(Folded(key))->second.clear(); }

HRESULT KeyEdits::Apply(ISonometa2* obj) const {
  if (edits_.empty()) return S_OK;
  vlm::ComPtr<ISonometa3> o;
  if (FAILED(obj->QueryInterface(IID_ISonometa3, o.outVoid())) || !o) return E_NOINTERFACE;
  for (const auto& [key, values] : edits_) {
    VARIANT v = StringArray(values);
    HRESULT hr = v.vt == VT_EMPTY ? E_OUTOFMEMORY : o->SetTagValues(MakeBstr(key).get(), &v);
    VariantClear(&v);
    // Keys before the failing one are already set on the object.
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

std::vector<std::string> KeyEdits::Losses(ISonometa2* readBack) const {
  std::vector<std::string> losses;
  vlm::ComPtr<ISonometa3> o;
  if (edits_.empty() || FAILED(readBack->QueryInterface(IID_ISonometa3, o.outVoid())) || !o) return losses;
  for (const auto& [key, values] : edits_) {
    VARIANT v;
    VariantInit(&v);
    o->GetTagValues(MakeBstr(key).get(), &v);
    const std::vector<std::string> got = TakeStringArray(v);
    // The number and order of values count too. A removed key has no values, so it matches only an
    // empty answer.
    if (got == values) continue;
    if (values.empty())
      losses.push_back("--remove-tag " + EscapeForTerminal(key) + ": the file still holds " + Quoted(got));
    else
      losses.push_back("--tag " + EscapeForTerminal(key) + ": " + Quoted(values) + " reads back as " + Quoted(got) +
                       (got.empty() ? " (this format does not keep the key yet)" : ""));
  }
  return losses;
}

}  // namespace tool
