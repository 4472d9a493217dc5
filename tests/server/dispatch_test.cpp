// Calls by name through IDispatch, as a script host makes them, on objects
// made through the registry.
#include <algorithm>
#include <cstring>
#include <functional>

#include "server/module_host.h"
#include "vlm/codepage.h"
#include "vlm/objects.h"
#include "vlm/typeinfo.h"

namespace servertest {
namespace {

using vlm::ComPtr;

// A variant argument list in the order a script writes it.
class Args {
 public:
  // The string is allocated here and belongs to the list, whose destructor frees it.
  Args& Text(const std::u16string& s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(s.data(), (UINT)s.size());
    values_.push_back(v);
    return *this;
  }
  Args& I4(int32_t n) { return Push(VT_I4, [&](VARIANT& v) { v.lVal = n; }); }
  Args& I2(int16_t n) { return Push(VT_I2, [&](VARIANT& v) { v.iVal = n; }); }
  Args& Real(double d) { return Push(VT_R8, [&](VARIANT& v) { v.dblVal = d; }); }
  // Automation marks an argument left out by the caller with VT_ERROR and this status, so it still
  // takes up a position.
  Args& Missing() { return Push(VT_ERROR, [&](VARIANT& v) { v.scode = DISP_E_PARAMNOTFOUND; }); }
  // The variant is copied bit by bit and the list clears it later, so the caller must not clear
  // one that owns its value. For a VT_BYREF variant the clearing leaves the target alone.
  Args& Variant(const VARIANT& v) {
    values_.push_back(v);
    return *this;
  }
  ~Args() {
    // Only values_ is cleared. The entries of reversed_ share the same strings, and clearing them
    // too would free each string twice.
    for (VARIANT& v : values_) VariantClear(&v);
  }
  // Automation passes the arguments last to first.
  DISPPARAMS Params() {
    // The result points into reversed_, so it holds until the next Params call or the end of this
    // object. I4(1000).I4(20).Text("intro") gives rgvarg[0] = "intro", rgvarg[1] = 20 and
    // rgvarg[2] = 1000.
    reversed_.assign(values_.rbegin(), values_.rend());
    return DISPPARAMS{reversed_.empty() ? nullptr : reversed_.data(), nullptr, (UINT)reversed_.size(), 0};
  }

 private:
  // Stores the type tag, lets `set` fill the union member that belongs to it, and returns the list
  // so that calls can be chained. The tag and the member set must agree, because VariantClear and
  // the callee go by the tag.
  template <class F>
  Args& Push(VARTYPE vt, F set) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    set(v);
    values_.push_back(v);
    return *this;
  }
  std::vector<VARIANT> values_;
  std::vector<VARIANT> reversed_;
};

// What one Invoke gave back, copied out of the Automation structures so that a test can compare it
// after they are released. description, source and scode are filled only when hr is
// DISP_E_EXCEPTION.
struct Outcome {
  HRESULT hr = E_FAIL;
  std::string result;  // the result as text, "" for none
  VARTYPE vt = VT_EMPTY;
  std::string description, source;
  HRESULT scode = S_OK;
  // Starts at a value that is no argument index, so a test can tell that Invoke wrote it.
  UINT argErr = ~0u;
};

// Call and Put look the member up by name through IdOf and then share CallWith, which makes the
// Invoke and gathers the Outcome. Tests that need an unusual argument layout or an unknown
// identifier go to CallWith directly.
class DispatchTest : public RegisteredModuleTest {
 protected:

  DISPID IdOf(const std::u16string& name) {
    // GetIDsOfNames takes pointers to writable characters, hence the copy. The start value 12345
    // is no identifier expected here, so an id left unwritten shows up in the comparison.
    std::u16string copy = name;
    LPOLESTR names[] = {copy.data()};
    DISPID id = 12345;
    EXPECT_EQ(object_->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << vlm::WideToUtf8(name);
    return id;
  }

  // The default flags join method and property get, as a script host does when the syntax does not
  // tell them apart; that lets a test read Type or cueCount without naming flags.
  Outcome Call(const std::u16string& member, Args& args, WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET) {
    DISPPARAMS params = args.Params();
    return CallWith(IdOf(member), flags, &params);
  }

  Outcome Put(const std::u16string& member, Args& args) {
    DISPPARAMS params = args.Params();
    // Automation wants the new value of a property put passed as a named argument with this
    // special identifier. putId must outlive the Invoke, as params only points to it.
    DISPID putId = DISPID_PROPERTYPUT;
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
    return CallWith(IdOf(member), DISPATCH_PROPERTYPUT, &params);
  }

  Outcome CallWith(DISPID id, WORD flags, DISPPARAMS* params) {
    Outcome o;
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excep;
    // The record is filled with junk first, so a field that Invoke fails to set on an exception
    // cannot pass for an empty one. It is read only when hr is DISP_E_EXCEPTION.
    std::memset(&excep, 0xCC, sizeof excep);
    o.hr = object_->Invoke(id, GUID_NULL, 0, flags, params, &result, &excep, &o.argErr);
    o.vt = result.vt;
    if (result.vt != VT_EMPTY) {
      VARIANT text;
      VariantInit(&text);
      // All results are compared as text. VARIANT_ALPHABOOL turns a boolean into "True" or "False"
      // instead of a number, which the expected values rely on.
      EXPECT_EQ(VariantChangeType(&text, &result, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
      o.result = vlmtest::Take(text.bstrVal);
    }
    VariantClear(&result);
    if (o.hr == DISP_E_EXCEPTION) {
      o.scode = excep.scode;
      o.description = vlmtest::Take(excep.bstrDescription);
      o.source = vlmtest::Take(excep.bstrSource);
      // The strings of the exception record belong to the caller, so the help file is freed
      // although no test looks at it.
      SysFreeString(excep.bstrHelpFile);
    }
    return o;
  }

};

TEST_F(DispatchTest, NamesAreFoundWithoutRegardToCase) {
  struct Case {
    std::u16string name;
    DISPID id;
  };
  const Case cases[] = {{u"GetAudioInformation", 1}, {u"getaudioinformation", 1}, {u"GENRETOSTRING", 12},
                        {u"Frequency", 20},          {u"infoGenreS", 52},          {u"InsertCue", 70},
                        {u"cueCodePage", 82}};
  for (const Case& c : cases) EXPECT_EQ(IdOf(c.name), c.id) << vlm::WideToUtf8(c.name);

  // The first name is the member and the rest are its parameters, numbered from 0: position is 0,
  // length 1 and label 2. One unknown name fails the call as a whole, yet the names that were
  // found still get their identifiers.
  std::u16string member = u"insertcue", label = u"LABEL", bogus = u"Bogus";
  LPOLESTR names[] = {member.data(), label.data(), bogus.data()};
  DISPID ids[3];
  EXPECT_EQ(object_->GetIDsOfNames(GUID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 70);
  EXPECT_EQ(ids[1], 2) << "parameters are numbered by position";
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);

  std::u16string unknown = u"NoSuchMember";
  LPOLESTR one[] = {unknown.data()};
  EXPECT_EQ(object_->GetIDsOfNames(GUID_NULL, one, 1, 0, ids), DISP_E_UNKNOWNNAME);
  // ids[0] held 70 from the call before, so this shows that the failing call overwrote it.
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  // The interface argument must be the null GUID. The name is unknown as well, so the status also
  // shows that the interface is checked first.
  EXPECT_EQ(object_->GetIDsOfNames(IID_ISonometa2, one, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, InsertCueWithThreeArgumentsFillsTheDefaults) {
  Args args;
  // InsertCue has nine parameters; the six after the label are left to their defaults.
  args.I4(1000).I4(20).Text(u"intro");
  ASSERT_EQ(Call(u"InsertCue", args).hr, S_OK);
  // The values are read through the interface itself, so a mistake in Invoke's property reads
  // cannot hide one in its argument handling.
  LONG count = 0, position = 0, length = 0;
  object_->get_cueCount(&count);
  object_->get_cuePosition(&position);
  object_->get_cueLength(&length);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(position, 1000);
  EXPECT_EQ(length, 20);
  BSTR s = nullptr;
  object_->get_cueLabel(&s);
  EXPECT_EQ(vlmtest::Take(s), "intro");
  object_->get_cueNote(&s);
  EXPECT_EQ(vlmtest::Take(s), "") << "an empty string, not a null one";
  object_->get_cueText(&s);
  EXPECT_EQ(vlmtest::Take(s), "");
  SHORT n = -1;
  for (auto get : {&ISonometa2::get_cueLanguage, &ISonometa2::get_cueCountry, &ISonometa2::get_cueDialect,
                   &ISonometa2::get_cueCodePage}) {
    // Reset for each getter, so one that writes nothing cannot pass on the 0 of the getter before
    // it.
    n = -1;
    (object_.get()->*get)(&n);
    EXPECT_EQ(n, 0);
  }
}

TEST_F(DispatchTest, MissingAndNamedArgumentsReachTheirParameters) {
  // InsertCue(5, 6, "l", <missing>, "text", CodePage:=9): the named argument
  // first, then the positional ones last to first.
  Args args;
  // Written in the order Invoke reads it, not in script order, so the named argument stands first.
  args.I2(9).Text(u"text").Missing().Text(u"l").I4(6).I4(5);
  DISPPARAMS params = args.Params();
  // Params has turned the list round, and this turns it back to 9, "text", missing, "l", 6, 5.
  // Only the unowned copies move. With one named argument, rgvarg[0] goes to parameter 8, and the
  // other five fill parameters 4 down to 0.
  std::reverse(params.rgvarg, params.rgvarg + params.cArgs);
  DISPID named = 8;  // CodePage
  params.rgdispidNamedArgs = &named;
  params.cNamedArgs = 1;
  ASSERT_EQ(CallWith(70, DISPATCH_METHOD, &params).hr, S_OK);
  LONG position = 0;
  object_->get_cuePosition(&position);
  EXPECT_EQ(position, 5);
  BSTR s = nullptr;
  object_->get_cueNote(&s);
  // The parameter marked as missing took its default, and the text after it stayed in its own
  // place.
  EXPECT_EQ(vlmtest::Take(s), "");
  object_->get_cueText(&s);
  EXPECT_EQ(vlmtest::Take(s), "text");
  SHORT codePage = 0;
  object_->get_cueCodePage(&codePage);
  EXPECT_EQ(codePage, 9);
}

// Every property put and read back through the dispatch: each lands in the
// slot of its own name, so the library's table matches the interface.
TEST_F(DispatchTest, EveryPropertyRoundTripsThroughItsSlot) {
  // The cue properties below are put and read on this one cue, which is also why cueNum 1 is valid
  // and cueCount ends at 1.
  Args cue;
  cue.I4(1).I4(2).Text(u"cue");
  ASSERT_EQ(Call(u"InsertCue", cue).hr, S_OK);
  struct Case {
    std::u16string name;
    std::u16string put;
    std::string got;
  };
  // Each value is put as a string, so the put must coerce it to the property's type: "0" becomes a
  // false boolean for WmaFormatEnabled and reads back as "False", "1252" becomes a number and
  // reads back as "1252".
  const Case cases[] = {
      {u"mp3TagInfoVersion", u"2", "2"}, {u"mp3FastAnalysis", u"True", "True"},
      {u"WmaFormatEnabled", u"0", "False"}, {u"infoAlbum", u"Album", "Album"},
      {u"infoArtist", u"Artist", "Artist"}, {u"infoComments", u"Comments", "Comments"},
      {u"infoCopyright", u"(c)", "(c)"},   {u"infoGenre", u"17", "17"},
      {u"infoTitle", u"Title", "Title"},   {u"infoYear", u"1999", "1999"},
      {u"infoURL", u"http://x", "http://x"}, {u"infoTrack", u"7", "7"},
      {u"infoEncodedBy", u"Enc", "Enc"},   {u"infoComposer", u"Comp", "Comp"},
      {u"infoGenreS", u"Jazz", "Jazz"},    {u"infoOriginalArtist", u"Orig", "Orig"},
      {u"cuePosition", u"300", "300"},     {u"cueLength", u"40", "40"},
      {u"cueLabel", u"L", "L"},            {u"cueNote", u"N", "N"},
      {u"cueText", u"T", "T"},             {u"cueLanguage", u"9", "9"},
      {u"cueCountry", u"1", "1"},          {u"cueDialect", u"2", "2"},
      {u"cueCodePage", u"1252", "1252"},   {u"cueNum", u"1", "1"},
  };
  for (const Case& c : cases) {
    Args value;
    value.Text(c.put);
    EXPECT_EQ(Put(c.name, value).hr, S_OK) << vlm::WideToUtf8(c.name);
    Args none;
    Outcome got = Call(c.name, none, DISPATCH_PROPERTYGET);
    EXPECT_EQ(got.hr, S_OK) << vlm::WideToUtf8(c.name);
    EXPECT_EQ(got.result, c.got) << vlm::WideToUtf8(c.name);
  }
  Args none;
  // Type and cueCount are only read here. For Type the variant's own type is checked, since the
  // text form would hide a wider integer.
  Outcome type = Call(u"Type", none);
  EXPECT_EQ(type.vt, VT_I2);
  EXPECT_EQ(Call(u"cueCount", none).result, "1");
}

TEST_F(DispatchTest, ArgumentsAreCoercedAsAutomationDoes) {
  struct Case {
    const char* what;
    std::function<void(Args&)> arg;
    HRESULT hr;
    std::string result;
  };
  // GenreToString takes a 16-bit integer. A real 0.5 rounds to 0, "Blues", where rounding up would
  // give genre 1. 40000 lies above 32767 and -40000 below -32768, so both overflow, while a word
  // that is no number is a type mismatch. The blank at the end of "Acoustic " is part of the
  // expected name.
  const Case cases[] = {
      {"a number in a string", [](Args& a) { a.Text(u"99"); }, S_OK, "Acoustic "},
      {"blanks around it", [](Args& a) { a.Text(u" 12 "); }, S_OK, "Other"},
      {"a 32-bit integer in range", [](Args& a) { a.I4(0); }, S_OK, "Blues"},
      {"a real rounded half to even", [](Args& a) { a.Real(0.5); }, S_OK, "Blues"},
      {"a word", [](Args& a) { a.Text(u"twelve"); }, DISP_E_TYPEMISMATCH, ""},
      {"beyond 16 bits", [](Args& a) { a.I4(40000); }, DISP_E_OVERFLOW, ""},
      {"beyond 16 bits in a string", [](Args& a) { a.Text(u"-40000"); }, DISP_E_OVERFLOW, ""},
  };
  for (const Case& c : cases) {
    Args args;
    c.arg(args);
    Outcome o = Call(u"GenreToString", args);
    EXPECT_EQ(o.hr, c.hr) << c.what;
    EXPECT_EQ(o.result, c.result) << c.what;
    if (FAILED(c.hr)) {
      // The index counts within rgvarg, and the only argument stands at 0.
      EXPECT_EQ(o.argErr, 0u) << c.what;
    }
  }
}

TEST_F(DispatchTest, WrongCallsAreRefusedWithTheDispatchStatuses) {
  struct Case {
    const char* what;
    std::u16string member;
    std::function<void(Args&)> args;
    WORD flags;
    HRESULT hr;
  };
  auto none = [](Args&) {};
  // The two short InsertCue calls differ in what is counted: two arguments fall below the three
  // required, while three with the last marked missing pass the count and fail at the label, which
  // has no default. The property put rows go through Call, so their argument is not named as Put
  // would name it.
  const Case cases[] = {
      {"too many arguments", u"GenreToString", [](Args& a) { a.I2(1).I2(2); }, DISPATCH_METHOD, DISP_E_BADPARAMCOUNT},
      {"too few arguments", u"InsertCue", [](Args& a) { a.I4(1).I4(2); }, DISPATCH_METHOD, DISP_E_BADPARAMCOUNT},
      {"a required argument missing", u"InsertCue", [](Args& a) { a.I4(1).I4(2).Missing(); }, DISPATCH_METHOD,
       DISP_E_PARAMNOTOPTIONAL},
      {"a put of a read-only property", u"Frequency", [](Args& a) { a.I4(1); }, DISPATCH_PROPERTYPUT,
       DISP_E_MEMBERNOTFOUND},
      {"a method called as a property put", u"DeleteCue", none, DISPATCH_PROPERTYPUT, DISP_E_MEMBERNOTFOUND},
  };
  for (const Case& c : cases) {
    Args args;
    c.args(args);
    EXPECT_EQ(Call(c.member, args, c.flags).hr, c.hr) << c.what;
  }
  Args args;
  DISPPARAMS params = args.Params();
  EXPECT_EQ(CallWith(999, DISPATCH_METHOD, &params).hr, DISP_E_MEMBERNOTFOUND);
  // Identifier 1 is a real member, so it is the interface argument that is refused here. The
  // places for result, exception and argument index may be null.
  EXPECT_EQ(object_->Invoke(1, IID_ISonometa2, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
}

// Script hosts pass their variables by reference; the value behind the
// reference is what counts. The return value comes back through the result.
TEST_F(DispatchTest, ArgumentsByReferenceAreReadThrough) {
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_I4;
  inner.lVal = 99;
  BSTR twelve = SysAllocString(u"12");
  SHORT zero = 0;
  struct Case {
    VARTYPE vt;
    void* target;
    std::string result;
  };
  // The first case takes two steps: the reference leads to a variant, and its 32-bit 99 is then
  // narrowed to the 16-bit parameter. The other two refer straight to a value, of which only the
  // string needs converting.
  const Case cases[] = {{VT_BYREF | VT_VARIANT, &inner, "Acoustic "},
                        {VT_BYREF | VT_BSTR, &twelve, "Other"},
                        {VT_BYREF | VT_I2, &zero, "Blues"}};
  for (const Case& c : cases) {
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = c.vt;
    ref.byref = c.target;
    Args args;
    // The list clears this variant when it goes, which for a reference frees nothing; the check of
    // `twelve` after the loop depends on that.
    args.Variant(ref);
    Outcome o = Call(u"GenreToString", args);
    EXPECT_EQ(o.hr, S_OK) << c.vt;
    EXPECT_EQ(o.vt, VT_BSTR) << c.vt;
    EXPECT_EQ(o.result, c.result) << c.vt;
  }
  EXPECT_EQ(vlmtest::Take(twelve), "12") << "the host's own string stays the host's";
}

TEST_F(DispatchTest, AFailingMemberRaisesItsErrorRecordAsAnException) {
  Args args;
  args.Text(vlm::Utf8ToWide(dir_.File("missing.wav")).value());
  Outcome o = Call(u"GetAudioInformation", args, DISPATCH_METHOD);
  // Invoke itself reports only that an exception was raised; the member's own status travels in
  // scode.
  EXPECT_EQ(o.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(o.scode, AUDIO_E_FILEACCESS);
  EXPECT_EQ(o.description, "File Access error.");
  EXPECT_EQ(o.source, "VlmSonometa2.Sonometa2.2");
  IErrorInfo* left = nullptr;
  // Had the record stayed on the thread, the host could later take it for the cause of some other
  // failure.
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE) << "the exception took the record";
}

// The object's type information is ISonometa3's, which holds every member of
// ISonometa2 under its identifier and its own after them; the library keeps
// ISonometa2's as it was, without the new members.
TEST_F(DispatchTest, TypeInformationDescribesTheInterface) {
  UINT count = 0;
  EXPECT_EQ(object_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  // There is one type information, at index 0, so index 1 is the first that must be refused.
  EXPECT_EQ(object_->GetTypeInfo(1, 0, info.out()), DISP_E_BADINDEX);
  ASSERT_EQ(object_->GetTypeInfo(0, 0, info.out()), S_OK);
  TYPEATTR attr;
  // GetTypeAttr fills the caller's structure here, so there is nothing to release afterwards and
  // attr can be used again below.
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr.guid, IID_ISonometa3);
  EXPECT_EQ(attr.wMajorVerNum, 2);
  EXPECT_EQ(attr.wMinorVerNum, 1);
  EXPECT_TRUE(attr.wTypeFlags & TYPEFLAG_FDUAL);

  struct Case {
    MEMBERID id;
    std::string name, help;
  };
  const Case older[] = {{1, "GetAudioInformation", "method GetAudioInformation"},
                        {20, "Frequency", "property Frequency"},
                        {70, "InsertCue", "method InsertCue"},
                        {82, "cueCodePage", "property cueCodePage"}};
  const Case added[] = {{100, "TagKeys", "property TagKeys"},
                        {102, "SetTagValues", "method SetTagValues"},
                        {118, "pictureData", "property pictureData"},
                        {132, "Duration64", "property Duration64"}};
  // An ASSERT inside the lambda leaves only the lambda, so after one undocumented member the loops
  // go on to the next.
  auto expectDocumented = [](ITypeInfo* t, const Case& c) {
    BSTR name = nullptr, help = nullptr;
    ASSERT_EQ(t->GetDocumentation(c.id, &name, &help, nullptr, nullptr), S_OK) << c.name;
    EXPECT_EQ(vlmtest::Take(name), c.name);
    EXPECT_EQ(vlmtest::Take(help), c.help);
  };
  // MEMBERID_NIL asks for the name and help of the interface itself instead of one of its members.
  expectDocumented(info.get(), {MEMBERID_NIL, "ISonometa3", "ISonometa3 Interface: every tag and picture"});
  for (const Case& c : older) expectDocumented(info.get(), c);
  for (const Case& c : added) expectDocumented(info.get(), c);

  ComPtr<ITypeLib> lib;
  ASSERT_EQ(info->GetContainingTypeLib(lib.out(), nullptr), S_OK);
  ComPtr<ITypeInfo> second;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_ISonometa2, second.out()), S_OK);
  expectDocumented(second.get(), {MEMBERID_NIL, "ISonometa2", "ISonometa2 Interface"});
  for (const Case& c : older) expectDocumented(second.get(), c);
  for (const Case& c : added) {
    MEMBERID id = 0;
    // Widening character by character is enough because the member names are plain ASCII.
    std::u16string name(c.name.begin(), c.name.end());
    LPOLESTR names[] = {name.data()};
    EXPECT_EQ(second->GetIDsOfNames(names, 1, &id), DISP_E_UNKNOWNNAME) << c.name;
  }

  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_Sonometa2, coclass.out()), S_OK);
  BSTR help = nullptr;
  ASSERT_EQ(coclass->GetDocumentation(MEMBERID_NIL, nullptr, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(vlmtest::Take(help), "Sonometa2 Class");
  ComPtr<ITypeInfo> defaultInterface;
  // Index 0 is the first interface the class lists, so a host that starts from the class is led to
  // ISonometa3.
  ASSERT_EQ(coclass->GetImplementedType(0, defaultInterface.out()), S_OK);
  ASSERT_EQ(defaultInterface->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr.guid, IID_ISonometa3);
}

// The enumeration of Type's values: the six of the first release keep their
// names and values in their places, and FLAC and Ogg Opus follow them.
TEST_F(DispatchTest, TypeLibraryEnumeratesTheTypeCodes) {
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(object_->GetTypeInfo(0, 0, info.out()), S_OK);
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(info->GetContainingTypeLib(lib.out(), nullptr), S_OK);
  ComPtr<ITypeInfo> codes;
  // The enumeration is found by its kind, not by a fixed index, so its place in the library may
  // change. The search ends at the first one, and codes stays null if there is none.
  for (UINT i = 0; i < lib->GetTypeInfoCount() && !codes; ++i) {
    ComPtr<ITypeInfo> t;
    ASSERT_EQ(lib->GetTypeInfo(i, t.out()), S_OK);
    TYPEATTR attr;
    ASSERT_EQ(t->GetTypeAttr(&attr), S_OK);
    if (attr.typekind == TKIND_ENUM) codes = std::move(t);
  }
  ASSERT_TRUE(codes);
  BSTR enumName = nullptr;
  ASSERT_EQ(codes->GetDocumentation(MEMBERID_NIL, &enumName, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(vlmtest::Take(enumName), "AudioFileType");
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"TYPE_NONE", 0}, {"TYPE_WAV", 1}, {"TYPE_MPEG", 2}, {"TYPE_OGG", 3}, {"TYPE_MPC", 4},
      {"TYPE_AVI", 5},  {"TYPE_WMA", 6}, {"TYPE_FLAC", 7}, {"TYPE_OPUS", 8},
      {"TYPE_MP4", 9},  {"TYPE_AIFF", 10}};
  TYPEATTR attr;
  ASSERT_EQ(codes->GetTypeAttr(&attr), S_OK);
  // The count must match before the loop, which takes its indexes from the expected list; the
  // comparison also catches a value added to the library but not listed here.
  ASSERT_EQ(attr.cVars, expected.size());
  EXPECT_EQ(attr.cFuncs, 0);
  for (UINT i = 0; i < expected.size(); ++i) {
    const VARDESC* v = nullptr;
    ASSERT_EQ(codes->GetVarDesc(i, &v), S_OK);
    EXPECT_EQ(v->varkind, VAR_CONST);
    EXPECT_EQ(v->value, expected[i].second);
    BSTR name = nullptr;
    UINT n = 0;
    // The name is looked up by the identifier from the description, so this also shows that the
    // identifier leads back to the same constant.
    ASSERT_EQ(codes->GetNames(v->memid, &name, 1, &n), S_OK);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(vlmtest::Take(name), expected[i].first);
  }
  const VARDESC* none = nullptr;
  // Eleven constants have the indexes 0 to 10, so 11 is the first one past the end.
  EXPECT_EQ(codes->GetVarDesc((UINT)expected.size(), &none), TYPE_E_ELEMENTNOTFOUND);
  // The interface itself is what it was: no member was added for the new types.
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  // The interface's properties are described as functions, not as variables, hence no variables at
  // all.
  EXPECT_EQ(attr.cVars, 0);
  MEMBERID id = 0;
  LPOLESTR name = const_cast<LPOLESTR>(u"IsFLACFile");
  EXPECT_EQ(info->GetIDsOfNames(&name, 1, &id), DISP_E_UNKNOWNNAME);
}

// Registers the component without its type library, then checks an object
// made through the registry; the exit status names the first failed check.
int CheckDispatchWithoutLibrary() {
  vlmtest::TempDir dir;
  ::setenv("VLM_REGISTRY", dir.File("registry.reg").c_str(), 1);
  // The environment variable must be set before this call, so that the registration goes into the
  // registry file of the temporary directory.
  if (Module().registerServer() != S_OK) return 10;
  // Only the type library is taken out again. The class stays registered, so the object can still
  // be created by its CLSID below.
  if (UnRegisterTypeLib(LIBID_VlmSONOMETA2Lib, VLMSONOMETA2_LIB_MAJOR, VLMSONOMETA2_LIB_MINOR, 0, SYS_WIN32) != S_OK)
    return 11;
  ComPtr<ISonometa2> object;
  if (CoCreateInstance(CLSID_Sonometa2, nullptr, CLSCTX_INPROC_SERVER, IID_ISonometa2, object.outVoid()) != S_OK)
    return 12;
  std::u16string name = u"Frequency";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  if (object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id) != TYPE_E_LIBNOTREGISTERED) return 13;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // No name can be looked up in this state, so Frequency's identifier 20 is given directly; that
  // way Invoke is tested apart from GetIDsOfNames.
  if (object->Invoke(20, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr) !=
      TYPE_E_LIBNOTREGISTERED)
    return 14;
  ComPtr<ITypeInfo> info;
  // A failed call must also leave the pointer null.
  if (object->GetTypeInfo(0, 0, info.out()) != TYPE_E_LIBNOTREGISTERED || info) return 15;
  LONG frequency = -1;
  // frequency starts at -1, so a 0 proves that the getter ran and wrote its value without any type
  // information.
  if (object->get_Frequency(&frequency) != S_OK || frequency != 0) return 16;
  return 0;
}

// The type information is loaded once per process and kept, so the case
// without a registered library runs in a fresh process of its own.
TEST(DispatchWithoutLibraryTest, DispatchFailsWithTheLoadingStatusWhileVtableCallsWork) {
  // The threadsafe style starts the test program anew for the child. A plain fork would inherit
  // type information that an earlier test had already loaded, and the failures expected here would
  // not occur.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The check returns before _exit runs, so its objects are released and its temporary directory
  // object is destroyed first. A status from 10 to 16 tells which step failed.
  EXPECT_EXIT(::_exit(CheckDispatchWithoutLibrary()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace servertest
