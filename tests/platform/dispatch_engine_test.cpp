// The type-information dispatch on an interface described here: slots,
// return values, parameters written through references, and which error
// record a failure carries.
#include <gtest/gtest.h>

#include <iterator>

#include "support/test_support.h"
#include "vlm/errorinfo.h"
#include "vlm/typeinfo.h"

namespace {

// {5C0B9B1E-0D6A-4E55-9E49-3F1D2E6B7A10}
constexpr IID IID_ICounter = {0x5C0B9B1E, 0x0D6A, 0x4E55, {0x9E, 0x49, 0x3F, 0x1D, 0x2E, 0x6B, 0x7A, 0x10}};

// The order of these methods fixes their places in the vtable: IDispatch fills the first seven, 0
// to 6, so Add is slot 7. kMembers lists the members in the same order, and the two must change
// together.
struct ICounter : IDispatch {
  virtual HRESULT Add(LONG amount, SHORT times, LONG* total) = 0;
  virtual HRESULT Append(BSTR* text) = 0;  // in and out: the text grows
  virtual HRESULT Fail(LONG status) = 0;  // fails without an error record
  virtual HRESULT FailReporting(BSTR description) = 0;
};

// total is marked as the return value, so a caller does not pass it and finds it in the result
// variant. times may be left out and is then 1.
constexpr vlm::ParamDescription kAdd[] = {{u"amount", VT_I4, PARAMFLAG_FIN, 0, nullptr},
                                          {u"times", VT_I2, PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT, 1, nullptr},
                                          {u"total", VT_I4, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, 0, nullptr}};
// In and out without the return value flag: the caller has to pass a reference. The type is given
// as plain VT_BSTR although the method takes a BSTR*.
constexpr vlm::ParamDescription kAppend[] = {{u"text", VT_BSTR, PARAMFLAG_FIN | PARAMFLAG_FOUT, 0, nullptr}};
constexpr vlm::ParamDescription kStatus[] = {{u"status", VT_I4, PARAMFLAG_FIN, 0, nullptr}};
constexpr vlm::ParamDescription kDescription[] = {{u"description", VT_BSTR, PARAMFLAG_FIN, 0, nullptr}};
// The number after the name is the DISPID the tests pass to Invoke; the one after the parameter
// array is its length and must follow any change to the array.
constexpr vlm::MemberDescription kMembers[] = {
    {u"Add", 1, INVOKE_FUNC, kAdd, 3, u"method Add"},
    {u"Append", 2, INVOKE_FUNC, kAppend, 1, u"method Append"},
    {u"Fail", 3, INVOKE_FUNC, kStatus, 1, u"method Fail"},
    {u"FailReporting", 4, INVOKE_FUNC, kDescription, 1, u"method FailReporting"},
};
constexpr vlm::InterfaceDescription kInterfaces[] = {
    {u"ICounter", IID_ICounter, u"ICounter Interface", TYPEFLAG_FDUAL, 7, kMembers, (uint16_t)std::size(kMembers)}};
constexpr vlm::TypeLibraryDescription kLibrary = {
    u"CounterLib", {0x11111111, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}}, 1, 0, 0, SYS_WIN32, u"", kInterfaces, 1, nullptr, 0, nullptr, 0};

class Counter final : public ICounter, public ISupportErrorInfo {
 public:
  // The cast picks the base whose vtable the caller will use. IUnknown and IDispatch are both
  // answered through ICounter, so the object shows one identity.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ICounter)
      *ppv = static_cast<ICounter*>(this);
    else if (riid == IID_ISupportErrorInfo)
      *ppv = static_cast<ISupportErrorInfo*>(this);
    else
      return E_NOINTERFACE;
    return S_OK;
  }
  // The counter is a member of the fixture and not on the heap, so the counts are constants and
  // Release deletes nothing.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // The object's own IDispatch methods refuse: the calls must go through the type information, and
  // a detour through here would fail the tests.
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  HRESULT Add(LONG amount, SHORT times, LONG* total) override {
    sum += amount * times;
    *total = sum;
    return S_OK;
  }
  // The method owns the string while it runs: it frees the old one and leaves a new one for the
  // caller. The longer text is built before the free because it is copied from the old string.
  HRESULT Append(BSTR* text) override {
    std::u16string grown = std::u16string(vlm::BstrView(*text)) + u"!";
    SysFreeString(*text);
    *text = SysAllocStringLen(grown.data(), (UINT)grown.size());
    return S_OK;
  }
  HRESULT Fail(LONG status) override { return (HRESULT)status; }
  // Leaves an error record on the thread before failing. SetErrorInfo holds its own reference, so
  // both local ones are given up here.
  HRESULT FailReporting(BSTR description) override {
    ICreateErrorInfo* create = nullptr;
    CreateErrorInfo(&create);
    create->SetDescription(description);
    create->SetSource(u"Counter");
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    SetErrorInfo(0, info);
    info->Release();
    create->Release();
    return E_FAIL;
  }
  // S_OK for ICounter tells a caller that error records set by its methods are meant for it.
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return riid == IID_ICounter ? S_OK : S_FALSE; }

  LONG sum = 0;
};

class DispatchEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vlm::ComPtr<ITypeLib> lib;
    ASSERT_EQ(vlm::CreateTypeLibraryFromDescription(kLibrary, lib.out()), S_OK);
    ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_ICounter, info_.out()), S_OK);
  }
  // The arguments come last first, as DISPPARAMS wants them. The vector copies the VARIANT
  // structures but not the strings in them, and nothing is cleared here, so the caller still owns
  // them. The cast matters because ITypeInfo::Invoke takes an untyped pointer, which must point at
  // the ICounter vtable.
  HRESULT Invoke(DISPID id, std::vector<VARIANT> reversedArgs, VARIANT* result, EXCEPINFO* excep = nullptr) {
    DISPPARAMS params{reversedArgs.data(), nullptr, (UINT)reversedArgs.size(), 0};
    return info_->Invoke(static_cast<ICounter*>(&counter_), id, DISPATCH_METHOD, &params, result, excep, nullptr);
  }
  static VARIANT I4(LONG n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
  }
  vlm::ComPtr<ITypeInfo> info_;
  Counter counter_;
};

TEST_F(DispatchEngineTest, ArgumentsReachTheirSlotAndTheReturnValueComesBack) {
  VARIANT result;
  VariantInit(&result);
  // The sum runs on from call to call: 5*3 gives 15, then 2*1 makes 17, and the call without a
  // result still adds 2, giving 19.
  ASSERT_EQ(Invoke(1, {I4(3), I4(5)}, &result), S_OK);  // Add(5, 3)
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 15);
  ASSERT_EQ(Invoke(1, {I4(2)}, &result), S_OK);  // Add(2), times defaults to 1
  EXPECT_EQ(result.lVal, 17);
  ASSERT_EQ(Invoke(1, {I4(2)}, nullptr), S_OK) << "no place for the result is no failure";
  EXPECT_EQ(counter_.sum, 19);
}

TEST_F(DispatchEngineTest, AnInOutParameterIsWrittenThroughTheHostsReference) {
  BSTR text = SysAllocString(u"hi");
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_BSTR;
  ref.pbstrVal = &text;
  ASSERT_EQ(Invoke(2, {ref}, nullptr), S_OK);
  EXPECT_EQ(vlmtest::Take(text), "hi!");

  VARIANT byValue;
  VariantInit(&byValue);
  byValue.vt = VT_BSTR;
  byValue.bstrVal = SysAllocString(u"x");
  EXPECT_EQ(Invoke(2, {byValue}, nullptr), DISP_E_TYPEMISMATCH) << "an out parameter needs a reference";
  // The refused call took nothing over, so the string is still freed here.
  VariantClear(&byValue);
}

TEST_F(DispatchEngineTest, AFailureCarriesOnlyTheRecordItsMemberSet) {
  EXCEPINFO excep{};
  BSTR description = SysAllocString(u"it broke");
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BSTR;
  // arg only borrows the string, which is freed once through description below; clearing arg as
  // well would free it twice.
  arg.bstrVal = description;
  // Invoke itself answers DISP_E_EXCEPTION, and the member's own status moves to scode.
  ASSERT_EQ(Invoke(4, {arg}, nullptr, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, E_FAIL);
  EXPECT_EQ(vlmtest::Take(excep.bstrDescription), "it broke");
  EXPECT_EQ(vlmtest::Take(excep.bstrSource), "Counter");
  SysFreeString(description);

  // A record left on the thread by someone else is not this failure's.
  ICreateErrorInfo* stale = nullptr;
  CreateErrorInfo(&stale);
  stale->SetDescription(u"an older failure");
  IErrorInfo* staleInfo = nullptr;
  stale->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&staleInfo));
  SetErrorInfo(0, staleInfo);
  staleInfo->Release();
  stale->Release();
  EXCEPINFO plain{};
  // Fail returns its argument as its status and sets no record, so the description must stay null
  // although the older record was on the thread when the call began.
  ASSERT_EQ(Invoke(3, {I4((LONG)E_OUTOFMEMORY)}, nullptr, &plain), DISP_E_EXCEPTION);
  EXPECT_EQ(plain.scode, E_OUTOFMEMORY);
  EXPECT_EQ(plain.bstrDescription, nullptr);
}

}  // namespace
