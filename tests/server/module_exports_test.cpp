// The module's entry points and its class factory, called as the object
// services call them.
#include <dlfcn.h>

#include "server/module_host.h"
#include "vlm/objects.h"

namespace servertest {
namespace {

using vlm::ComPtr;

// Asks the module again on each call, and the returned pointer holds a reference of its own. A
// failure is recorded but does not stop the test, which then goes on with an empty pointer.
vlm::ComPtr<IClassFactory> Factory() {
  ComPtr<IClassFactory> f;
  EXPECT_EQ(Module().getClassObject(CLSID_Sonometa2, IID_IClassFactory, f.outVoid()), S_OK);
  return f;
}

// An outer object of an aggregate that counts the references its inner
// object hands on to it.
class CountingOuter final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    // Knows no interface but IUnknown, so a query that reaches it through the inner object can
    // only return this object itself.
    if (riid != IID_IUnknown) return E_NOINTERFACE;
    *ppv = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // Nothing is deleted at zero, because the tests keep this object on the stack. The count starts
  // at 1 for the test's own reference.
  ULONG Release() override { return --refs; }
  ULONG refs = 1;
};

using ModuleExportsTest = ModuleTest;

TEST_F(ModuleExportsTest, UnloadIsAllowedOnlyWithoutObjectsAndLocks) {
  EXPECT_EQ(Module().canUnloadNow(), S_OK);
  auto factory = Factory();
  EXPECT_EQ(Module().canUnloadNow(), S_OK) << "holding the factory alone keeps nothing";
  {
    ComPtr<ISonometa2> a, b;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ISonometa2, a.outVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ISonometa2, b.outVoid()), S_OK);
    EXPECT_EQ(Module().canUnloadNow(), S_FALSE);
    // One of two objects is released, so the module has to count its objects and not merely note
    // that one was made.
    a.reset();
    EXPECT_EQ(Module().canUnloadNow(), S_FALSE);
  }
  EXPECT_EQ(Module().canUnloadNow(), S_OK);
  EXPECT_EQ(factory->LockServer(1), S_OK);
  EXPECT_EQ(Module().canUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(0), S_OK);
  EXPECT_EQ(Module().canUnloadNow(), S_OK);
}

TEST_F(ModuleExportsTest, AnUnlockWithoutALockCannotHideALiveObject) {
  auto factory = Factory();
  // If this stray unlock took the count from 0 to -1, the object created next would bring it back
  // to 0, and the module would agree to unload while that object is alive.
  EXPECT_EQ(factory->LockServer(0), S_OK);
  ComPtr<ISonometa2> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ISonometa2, object.outVoid()), S_OK);
  EXPECT_EQ(Module().canUnloadNow(), S_FALSE);
  object.reset();
  EXPECT_EQ(Module().canUnloadNow(), S_OK);
}

TEST_F(ModuleExportsTest, OneFactoryServesOnlyTheClass) {
  auto first = Factory();
  auto second = Factory();
  EXPECT_EQ(first.get(), second.get());
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(Module().getClassObject(CLSID_Sonometa2, IID_IUnknown, unknown.outVoid()), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(first.get()), unknown.get());

  ComPtr<IUnknown> none;
  EXPECT_EQ(Module().getClassObject(CLSID_Sonometa2, IID_ISonometa2, none.outVoid()), E_NOINTERFACE);
  EXPECT_FALSE(none);
  EXPECT_EQ(Module().getClassObject(CLSID_Sonometa2, IID_IClassFactory, nullptr), E_POINTER);

  for (const CLSID& other : {GUID_NULL, IID_ISonometa2, LIBID_VlmSONOMETA2Lib}) {
    // Starts as a non-null value, so the check for null shows that the refused call cleared the
    // pointer.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(Module().getClassObject(other, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE) << Text(other);
    EXPECT_EQ(p, nullptr);
  }
}

TEST_F(ModuleExportsTest, CreateInstanceAnswersWhatTheObjectAnswers) {
  auto factory = Factory();
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_ISonometa2, nullptr), E_POINTER);
  void* p = reinterpret_cast<void*>(1);
  // The factory has no quarrel with the class here; it is the new object that does not know
  // IClassFactory, so it has to be destroyed again before the call returns.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(Module().canUnloadNow(), S_OK) << "the refused object is gone";
}

TEST_F(ModuleExportsTest, AggregationIsRefusedUnlessIUnknownIsAskedFor) {
  auto factory = Factory();
  CountingOuter outer;
  // In COM an aggregate may be created only through IUnknown, since that is the inner object's own
  // interface, while the others pass their references on to the outer object.
  for (const IID& iid : {IID_ISonometa2, IID_IDispatch, IID_IObjectSafety}) {
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(&outer, iid, &p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(p, nullptr);
  }
  EXPECT_EQ(Module().canUnloadNow(), S_OK);
  EXPECT_EQ(outer.refs, 1u);
}

TEST_F(ModuleExportsTest, AnAggregatedObjectDelegatesToItsOuterObject) {
  auto factory = Factory();
  CountingOuter outer;
  ComPtr<IUnknown> inner;
  // The returned pointer is the inner object's own IUnknown: its references are kept by the inner
  // object, so outer.refs stays at 1.
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, inner.outVoid()), S_OK);
  ASSERT_TRUE(inner);
  {
    ComPtr<ISonometa2> object;
    // The query goes to the inner object, but the reference is added to the outer one, taking refs
    // from 1 to 2. The identity query below makes it 3, and leaving the block brings it back to 1.
    ASSERT_EQ(inner->QueryInterface(IID_ISonometa2, object.outVoid()), S_OK);
    EXPECT_EQ(outer.refs, 2u) << "the interface's reference belongs to the outer object";
    ComPtr<IUnknown> identity;
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, identity.outVoid()), S_OK);
    EXPECT_EQ(identity.get(), &outer);
  }
  EXPECT_EQ(outer.refs, 1u);
  EXPECT_EQ(Module().canUnloadNow(), S_FALSE);
  // Dropping the inner object's own reference is what ends it; the outer object's count plays no
  // part.
  inner.reset();
  EXPECT_EQ(Module().canUnloadNow(), S_OK);
}

bool IsLoaded() {
  // RTLD_NOLOAD yields a handle only if the module is already loaded. That handle counts as one
  // more reference, so it is closed again, or this question would itself keep the module loaded.
  void* handle = ::dlopen(VLM_COMPONENT_MODULE, RTLD_NOW | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

// Runs in a process where only the object services hold the module; the exit
// status names the first failed check.
int CheckUnloadAndReload() {
  vlmtest::TempDir dir;
  ::setenv("VLM_REGISTRY", dir.File("registry.reg").c_str(), 1);
  // Opened directly only to register. The handle is closed before the loop, since holding it would
  // keep the module loaded whatever the object services do.
  void* handle = ::dlopen(VLM_COMPONENT_MODULE, RTLD_NOW | RTLD_LOCAL);
  auto registerServer = handle ? reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer")) : nullptr;
  if (!registerServer || registerServer() != S_OK) return 10;
  ::dlclose(handle);
  // The second round creates the object after the first has let the module go, which is the return
  // this check is about.
  for (int round = 0; round < 2; ++round) {
    ComPtr<ISonometa2> object;
    if (CoCreateInstance(CLSID_Sonometa2, nullptr, CLSCTX_INPROC_SERVER, IID_ISonometa2, object.outVoid()) != S_OK)
      return 11;
    std::u16string name = u"cueCount";
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    // The lookup makes the module use its type information in each round, not just its factory.
    if (object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id) != S_OK || id != 72) return 12;
    CoFreeUnusedLibraries();
    if (!IsLoaded()) return 13;  // a live object keeps its module
    object.reset();
    // The loader may still keep the image (libraries with unique symbols are
    // never unmapped); either way the next creation must work.
    CoFreeUnusedLibraries();
  }
  return 0;
}

TEST(ModuleUnloadTest, OnlyUnusedModulesAreLetGoAndTheyComeBackWhenNeeded) {
  // The child starts as a new process, so it does not inherit a module that earlier tests have
  // loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(CheckUnloadAndReload()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace servertest
