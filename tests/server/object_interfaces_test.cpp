// The interfaces an object made through the registry answers, its error
// information declaration and its safety options.
#include "server/module_host.h"

namespace servertest {
namespace {

using vlm::ComPtr;

class ObjectInterfacesTest : public RegisteredModuleTest {
 protected:
  // The check is an EXPECT because gtest's ASSERT macros work only in functions returning void,
  // and this one returns the pointer. A refused query is recorded as a failure and gives back an
  // empty pointer.
  template <class T>
  ComPtr<T> As(const IID& iid) {
    ComPtr<T> p;
    EXPECT_EQ(object_->QueryInterface(iid, p.outVoid()), S_OK);
    return p;
  }
};

TEST_F(ObjectInterfacesTest, AnswersItsSixInterfacesAndNoOther) {
  struct Case {
    const char* name;
    IID iid;
    HRESULT expected;
  };
  const Case cases[] = {
      {"IUnknown", IID_IUnknown, S_OK},
      {"ISonometa2", IID_ISonometa2, S_OK},
      {"ISonometa3", IID_ISonometa3, S_OK},
      {"IDispatch", IID_IDispatch, S_OK},
      {"IObjectSafety", IID_IObjectSafety, S_OK},
      {"ISupportErrorInfo", IID_ISupportErrorInfo, S_OK},
      {"IClassFactory", IID_IClassFactory, E_NOINTERFACE},
      {"ITypeInfo", IID_ITypeInfo, E_NOINTERFACE},
      {"IErrorInfo", IID_IErrorInfo, E_NOINTERFACE},
      {"the class identity", CLSID_Sonometa2, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    // The pointer starts as a non-null dummy, so the null check after a refused query proves that
    // the object itself cleared it.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(object_->QueryInterface(c.iid, &p), c.expected) << c.name;
    // Each granted query added a reference, which is given back here.
    if (c.expected == S_OK)
      static_cast<IUnknown*>(p)->Release();
    else
      EXPECT_EQ(p, nullptr) << c.name;
  }
  EXPECT_EQ(static_cast<void*>(As<IDispatch>(IID_IDispatch).get()), static_cast<void*>(object_.get()));
}

TEST_F(ObjectInterfacesTest, ErrorRecordsBelongToISonometa2AndISonometa3Only) {
  auto support = As<ISupportErrorInfo>(IID_ISupportErrorInfo);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ISonometa2), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ISonometa3), S_OK);
  // S_FALSE counts as a success code, so SUCCEEDED could not tell the two answers apart; the exact
  // value is compared.
  for (const IID& other : {IID_IDispatch, IID_IUnknown, IID_IObjectSafety})
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(other), S_FALSE) << Text(other);
}

TEST_F(ObjectInterfacesTest, OffersSafetyForUntrustedDataOnly) {
  auto safety = As<IObjectSafety>(IID_IObjectSafety);
  // Both start at 99 so that the values checked below must have been written by the call.
  DWORD supported = 99, enabled = 99;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, INTERFACESAFE_FOR_UNTRUSTED_DATA);
  EXPECT_EQ(enabled, 0u);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &enabled), E_POINTER);
  // The earlier call left supported nonzero, so the zero below shows that a refused interface
  // resets the output as well.
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IClassFactory, &supported, &enabled), E_NOINTERFACE);
  EXPECT_EQ(supported, 0u);
  EXPECT_EQ(enabled, 0u);

  struct Step {
    IID iid;
    DWORD mask, enable;
    HRESULT expected;
    DWORD enabledAfter;
  };
  // The steps run in order on one object, so each enabledAfter builds on the step before. Mask 3
  // contains the caller bit 1 and is refused whole: the data bit 2 is not set either and the state
  // stays 0. Mask 2 with enable 2 then gives 2, which the empty mask and the refused interface
  // leave alone, and mask 2 with enable 0 clears it.
  const Step steps[] = {
      {IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER, INTERFACESAFE_FOR_UNTRUSTED_CALLER, E_FAIL, 0},
      {IID_IDispatch, 3, 3, E_FAIL, 0},
      {IID_IDispatch, 2, 2, S_OK, 2},
      {IID_ISonometa2, 0, 0, S_OK, 2},  // an empty mask changes nothing
      {IID_IClassFactory, 2, 0, E_NOINTERFACE, 2},
      {IID_IDispatch, 2, 0, S_OK, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(s.iid, s.mask, s.enable), s.expected) << s.mask;
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(enabled, s.enabledAfter) << s.mask;
  }
}

}  // namespace
}  // namespace servertest
