// The module's four exports: class objects for both identities, the unload
// answer, and the registry entries through which hosts create the class.
#include <gtest/gtest.h>

#include "support/wma_module.h"
#include "vlm/objects.h"
#include "vlm/registry.h"
#include "vlmsonometa2/wma_metadata.h"

namespace {

using vlmtest::WmaModule;

// The module's unload answer depends on live objects and server locks, not on references to a
// class factory: S_OK is expected again while factory is still held.
TEST(WmaModule, ServesBothClassIdentitiesAndCountsItsObjects) {
  const auto& module = WmaModule();
  EXPECT_EQ(module.canUnloadNow(), S_OK);
  EXPECT_EQ(module.getClassObject(CLSID_WmaMetadata, IID_IClassFactory, nullptr), E_POINTER);
  // A non-null start value, so the null check below proves that a refused call clears the out
  // pointer.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(module.getClassObject(IID_IWmaMetadata, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(p, nullptr);

  for (const CLSID& clsid : {CLSID_WmaMetadata, CLSID_WmaMetadataOnDemand}) {
    vlm::ComPtr<IClassFactory> factory;
    ASSERT_EQ(module.getClassObject(clsid, IID_IClassFactory, factory.outVoid()), S_OK);
    vlm::ComPtr<IWmaMetadata> refused;
    // The outer object is only some non-null address and no real IUnknown, so the factory has to
    // refuse aggregation without calling through it.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(&factory), IID_IUnknown, refused.outVoid()),
              CLASS_E_NOAGGREGATION);
    vlm::ComPtr<IWmaMetadata> m;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IWmaMetadata, m.outVoid()), S_OK);
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);
    vlm::ComPtr<IUnknown> dispatch;
    EXPECT_EQ(m->QueryInterface(IID_IDispatch, dispatch.outVoid()), S_OK);
    // IDispatch and IWmaMetadata must come back as the same pointer, not as two separate interface
    // parts.
    EXPECT_EQ(dispatch.get(), static_cast<IUnknown*>(m.get()));
    vlm::ComPtr<IUnknown> none;
    EXPECT_EQ(m->QueryInterface(IID_IClassFactory, none.outVoid()), E_NOINTERFACE);
    // Both pointers hold a reference to one object, so both must go before the module may report
    // that it can unload.
    m.reset();
    dispatch.reset();
    EXPECT_EQ(module.canUnloadNow(), S_OK);
    factory->LockServer(1);
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);
    factory->LockServer(0);
    EXPECT_EQ(module.canUnloadNow(), S_OK);
  }
}

TEST(WmaModule, RegistersBothClassesAndUnregistersThem) {
  vlmtest::PrivateRegistry registry;
  ASSERT_EQ(WmaModule().registerServer(), S_OK);
  vlm::RegistryTree tree;
  ASSERT_EQ(vlm::ReadRegistry(&tree), S_OK);
  for (const CLSID& clsid : {CLSID_WmaMetadata, CLSID_WmaMetadataOnDemand}) {
    std::string key = "CLSID\\" + vlm::GuidToString(clsid) + "\\InprocServer32";
    EXPECT_EQ(tree.Value(key).value_or(""), std::string(VLM_WMA_MODULE));
    EXPECT_EQ(tree.Value(key, "ThreadingModel").value_or(""), "Apartment");
    vlm::ComPtr<IWmaMetadata> m;
    EXPECT_EQ(
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IWmaMetadata, m.outVoid()),
        S_OK);
    EXPECT_TRUE(m);
  }
  for (const char16_t* progId : {VLMWMAMETA_PROGID, VLMWMAMETA_PROGID_ONDEMAND, u"VlmSonometa2.WmaMetadata"}) {
    CLSID clsid = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    // The test leaves open which of the two classes a ProgID names; it only has to lead to one of
    // them.
    EXPECT_TRUE(clsid == CLSID_WmaMetadata || clsid == CLSID_WmaMetadataOnDemand);
  }

  ASSERT_EQ(WmaModule().unregisterServer(), S_OK);
  ASSERT_EQ(vlm::ReadRegistry(&tree), S_OK);
  EXPECT_FALSE(tree.HasKey("CLSID\\" + vlm::GuidToString(CLSID_WmaMetadata)));
  EXPECT_FALSE(tree.HasKey("VlmSonometa2.WmaMetadata"));
  // Unregistering takes away the module's own keys but must leave the CLSID parent, which other
  // classes share.
  EXPECT_TRUE(tree.HasKey("CLSID"));
}

}  // namespace
