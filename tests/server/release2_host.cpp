/*
 * Creates the component from its versioned ProgID and drives it through the old interface
 * declaration, recording each answer as a pair of step name and text. A failed creation ends the
 * run with the single pair "create"; later failures are recorded and the run goes on. The file is
 * loaded before any value is read, and the title is put before SetAudioInformation is called with
 * the same name.
 */
#include "server/release2_host.h"

#include <cstdio>

#include "server/old_header/sonometa2.h"
#include "vlm/codepage.h"
#include "vlm/objects.h"

namespace servertest {
namespace {

using release2::ISonometa2;

// Eight digits are always printed, so S_OK reads "0x00000000"; with the prefix and the terminator
// that takes 11 of the 16 bytes.
std::string Status(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", (unsigned)hr);
  return buf;
}

// Text that is not valid UTF-8 becomes an empty string. The caller owns the result and frees it.
BSTR Wide(const std::string& utf8) {
  std::u16string w = vlm::Utf8ToWide(utf8).value_or(u"");
  return SysAllocStringLen(w.data(), (UINT)w.size());
}

// Takes over the string and frees it. A null pointer is shown as "<null>", which keeps it apart
// from an empty string.
std::string Take(BSTR s) {
  std::string out = s ? vlm::WideToUtf8(vlm::BstrView(s)) : "<null>";
  SysFreeString(s);
  return out;
}

// T is deduced from the getter, so SHORT and LONG properties share this code. Calling through the
// member pointer uses the vtable slot of the old declaration.
template <class T>
std::string NumberOf(ISonometa2* o, HRESULT (ISonometa2::*getter)(T*)) {
  T n{};
  HRESULT hr = (o->*getter)(&n);
  return SUCCEEDED(hr) ? std::to_string(n) : Status(hr);
}

}  // namespace

Observations RunRelease2Host(const std::string& file, const std::string& newTitle) {
  Observations seen;
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(VLMSONOMETA2_RELEASE2_PROGID, &clsid);
  void* p = nullptr;
  if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, release2::IID_ISonometa2, &p);
  if (FAILED(hr) || !p) return {{"create", Status(hr)}};
  ISonometa2* o = static_cast<ISonometa2*>(p);
  BSTR name = Wide(file);
  seen.emplace_back("GetAudioInformation", Status(o->GetAudioInformation(name)));
  auto number = [&](const char* what, auto getter) { seen.emplace_back(what, NumberOf(o, getter)); };
  auto text = [&](const char* what, HRESULT (ISonometa2::*getter)(BSTR*)) {
    BSTR s = nullptr;
    hr = (o->*getter)(&s);
    seen.emplace_back(what, SUCCEEDED(hr) ? Take(s) : Status(hr));
  };
  number("Type", &ISonometa2::get_Type);
  number("Frequency", &ISonometa2::get_Frequency);
  number("Duration", &ISonometa2::get_Duration);
  number("Size", &ISonometa2::get_Size);
  number("Samples", &ISonometa2::get_Samples);
  number("infoYear", &ISonometa2::get_infoYear);
  number("infoTrack", &ISonometa2::get_infoTrack);
  number("infoGenre", &ISonometa2::get_infoGenre);
  number("cueCount", &ISonometa2::get_cueCount);
  text("FormatString", &ISonometa2::get_FormatString);
  text("infoTitle", &ISonometa2::get_infoTitle);
  text("infoArtist", &ISonometa2::get_infoArtist);
  text("infoOriginalArtist", &ISonometa2::get_infoOriginalArtist);
  BSTR genre = nullptr;
  // The status is not recorded; if no string is delivered, genre stays null and shows as "<null>".
  o->GenreToString(17, &genre);
  seen.emplace_back("GenreToString(17)", Take(genre));

  // By name, as a script of that release calls it.
  std::u16string member = u"infoTitle";
  LPOLESTR names[] = {member.data()};
  DISPID id = 0;
  hr = o->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
  seen.emplace_back("GetIDsOfNames(infoTitle)", SUCCEEDED(hr) ? std::to_string(id) : Status(hr));
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  hr = o->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
  // Take frees the string held by the variant, so no VariantClear follows.
  seen.emplace_back("Invoke(infoTitle)", SUCCEEDED(hr) && result.vt == VT_BSTR ? Take(result.bstrVal) : Status(hr));

  BSTR title = Wide(newTitle);
  seen.emplace_back("put_infoTitle", Status(o->put_infoTitle(title)));
  seen.emplace_back("SetAudioInformation", Status(o->SetAudioInformation(name)));
  SysFreeString(title);
  SysFreeString(name);
  o->Release();
  return seen;
}

}  // namespace servertest
