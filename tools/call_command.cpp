// sonometa2 call: invokes one member by name through IDispatch, the way a
// script host does, with every argument given as a string for the dispatch
// to coerce.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio_object.h"
#include "commands.h"

namespace tool {
namespace {

// Runs one member of a freshly created object and prints what it returns. CallCommand may first
// have the object read a file, then sends the requested member through the same object, so the
// member sees what the read left there. CallByName does both calls and records a failure in a
// Failure; PrintFailure turns that into text and the exit status 1. The wording here serves only
// when the object supplied no description of its own.
const char* DispatchProblem(HRESULT hr) {
  switch (hr) {
    case DISP_E_UNKNOWNNAME: return "no member of that name";
    case DISP_E_MEMBERNOTFOUND: return "the member cannot be called that way";
    case DISP_E_BADPARAMCOUNT: return "wrong number of arguments";
    case DISP_E_PARAMNOTOPTIONAL: return "a required argument is missing";
    case DISP_E_TYPEMISMATCH: return "an argument has the wrong type";
    case DISP_E_OVERFLOW: return "an argument is out of range";
    case TYPE_E_LIBNOTREGISTERED: return "the type library is not registered";
    case TYPE_E_CANTLOADLIBRARY: return "the type library cannot be loaded";
    default: return "the call failed";
  }
}

struct Failure {
  HRESULT status = S_OK;
  std::optional<std::string> description;
  std::optional<std::string> source;
};

// Calls member with string arguments; the result (VT_EMPTY for none) in result.
HRESULT CallByName(IDispatch* object, const std::string& member, const std::vector<std::string>& args,
                   VARIANT* result, Failure* failure, bool argsAreNames = false) {
  vlm::Bstr name = MakeBstr(member);
  BSTR names[] = {name.get()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
  // A name that cannot be resolved skips the call, and the lookup's status is reported with no
  // description.
  if (SUCCEEDED(hr)) {
    // Arguments travel in reverse order.
    std::vector<VARIANT> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      // With three arguments, the first lands in values[2] and the last in values[0].
      VariantInit(&values[args.size() - 1 - i]);
      values[args.size() - 1 - i].vt = VT_BSTR;
      // release() hands the string to the VARIANT, whose VariantClear after the call frees it;
      // keeping it in the Bstr too would free it twice.
      values[args.size() - 1 - i].bstrVal = (argsAreNames ? MakeNameBstr(args[i]) : MakeBstr(args[i])).release();
    }
    DISPPARAMS params{values.data(), nullptr, (UINT)values.size(), 0};
    EXCEPINFO excep{};
    UINT argErr = 0;
    // Both flags together let one path call a method or read a property, since the command line
    // does not say which the member is.
    hr = object->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, result, &excep, &argErr);
    for (VARIANT& v : values) VariantClear(&v);
    if (hr == DISP_E_EXCEPTION) {
      // The caller owns the exception's strings.
      vlm::Bstr description(excep.bstrDescription), source(excep.bstrSource), helpFile(excep.bstrHelpFile);
      // The component's own code replaces DISP_E_EXCEPTION, which would only say that some
      // exception was raised.
      failure->status = excep.scode;
      failure->description = Utf8Of(description);
      failure->source = Utf8Of(source);
      return hr;
    }
  }
  failure->status = hr;
  return hr;
}

int PrintFailure(const std::string& member, const Failure& f) {
  std::fprintf(stderr, "sonometa2 call: %s: %s (0x%08X)\n", member.c_str(),
               f.description ? f.description->c_str() : DispatchProblem(f.status), (unsigned)f.status);
  if (f.source) std::fprintf(stderr, "source: %s\n", f.source->c_str());
  return 1;
}

}  // namespace

int CallCommand(const Options& o) {
  const std::optional<std::string>& readFile = o.readFile;
  const std::string& member = o.member;
  const std::vector<std::string>& args = o.args;

  HRESULT hr = S_OK;
  vlm::ComPtr<ISonometa2> object = CreateSonometa2(&hr);
  if (!object) return ReportCreateFailure(hr);
  VARIANT result;
  VariantInit(&result);
  Failure failure;
  int exitCode = 0;
  // The file goes as a name, not as text, hence the final true. A failed read ends the command
  // without calling the member.
  if (readFile && FAILED(CallByName(object.get(), "GetAudioInformation", {*readFile}, &result, &failure, true))) {
    exitCode = PrintFailure("GetAudioInformation", failure);
  } else {
    // Frees what the read returned and leaves VT_EMPTY, so a member without a result prints
    // nothing.
    VariantClear(&result);
    if (FAILED(CallByName(object.get(), member, args, &result, &failure))) {
      exitCode = PrintFailure(member, failure);
    } else if (result.vt != VT_EMPTY) {
      VARIANT text;
      VariantInit(&text);
      // VARIANT_ALPHABOOL gives a boolean as a word instead of -1 or 0.
      if (SUCCEEDED(VariantChangeType(&text, &result, VARIANT_ALPHABOOL, VT_BSTR))) {
        vlm::Bstr converted(text.bstrVal);
        // converted now owns the string, so text must not keep a second pointer to it.
        text.bstrVal = nullptr;
        std::printf("%s\n", Utf8Of(converted).value_or("").c_str());
      }
    }
  }
  VariantClear(&result);
  return exitCode;
}

}  // namespace tool
