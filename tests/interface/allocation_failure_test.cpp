// An allocation that fails inside an interface method comes back to the
// host as E_OUTOFMEMORY with an error record, never as an exception that
// would terminate the host. The test replaces operator new for its whole
// process (the component, and the WMA module loaded from its file) and lets
// the n-th allocation of one call fail, for every n until the call needs no
// more.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "support/module_exports.h"
#include "support/test_support.h"
#include "support/wma_module.h"
#include "vlm/bstr.h"
#include "vlm/codepage.h"
#include "vlm/objects.h"
#include "vlm/typeinfo.h"
#include "vlmsonometa2/sonometa2.h"
#include "vlmsonometa2/wma_metadata.h"

namespace {

std::atomic<long> g_allocationsLeft{-1};  // -1: no failure planned

void* Allocate(std::size_t size) {
  long left = g_allocationsLeft.load();
  if (left >= 0 && g_allocationsLeft.fetch_sub(1) == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Runs `call` with its n-th allocation failing, n = 0, 1, ... until a run
// succeeds without reaching the failure; `check` sees every run's status,
// `prepare` runs before each with every allocation allowed.
// The count of runs that came back as E_OUTOFMEMORY.
template <class Call, class Check, class Prepare>
int FailEachAllocation(Call call, Check check, Prepare prepare) {
  int outOfMemory = 0;
  for (long n = 0; n < 100000; ++n) {
    prepare();
    g_allocationsLeft = n;
    HRESULT hr = call();
    bool reached = g_allocationsLeft.load() < 0;
    g_allocationsLeft = -1;
    check(hr);
    if (hr == E_OUTOFMEMORY) ++outOfMemory;
    if (!reached) {
      EXPECT_EQ(hr, S_OK) << "allocation " << n;
      break;
    }
  }
  return outOfMemory;
}

template <class Call, class Check>
int FailEachAllocation(Call call, Check check) {
  return FailEachAllocation(call, check, [] {});
}

TEST(AllocationFailure, ComponentReadsAndWritesReportOutOfMemory) {
  vlmtest::TempDir dir;
  for (const char* fixture : {"wave/info_before_data_ffmpeg.wav", "mpeg/ffmpeg_tagged.mp3", "ogg/oggenc_tagged.ogg"}) {
    std::string name = std::string(fixture).substr(std::string(fixture).find('/') + 1);
    std::string path = dir.File(name);
    vlmtest::WriteFile(path, vlmtest::ReadFile(vlmtest::FixturePath(fixture)));
    auto o = vlmtest::NewObject();
    vlm::Bstr file = vlmtest::B(path);
    EXPECT_GT(FailEachAllocation([&] { return o->GetAudioInformation(file.get()); }, [](HRESULT) {}), 0)
        << fixture;
    o->put_infoTitle(vlmtest::B("A title").get());
    // A write that fails leaves the file as it was.
    vlmtest::Bytes before = vlmtest::ReadFile(path);
    FailEachAllocation([&] { return o->SetAudioInformation(file.get()); },
                       [&](HRESULT hr) {
                         vlmtest::Bytes now = vlmtest::ReadFile(path);
                         if (FAILED(hr)) {
                           EXPECT_EQ(now, before) << fixture << std::hex << " " << hr;
                         }
                         before = now;
                       });
  }
}

TEST(AllocationFailure, WmaModuleReportsOutOfMemory) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(vlmtest::WmaModule().getClassObject(CLSID_WmaMetadata, IID_IClassFactory,
                                                 reinterpret_cast<void**>(&factory)),
            S_OK);
  IWmaMetadata* wma = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IWmaMetadata, reinterpret_cast<void**>(&wma)), S_OK);
  factory->Release();
  vlm::Bstr file = vlmtest::B(vlmtest::FixturePath("wmameta/tagged.wma"));
  EXPECT_GT(FailEachAllocation([&] { return wma->OpenFile(file.get()); }, [](HRESULT) {}), 0);
  wma->Release();
}

// The exported functions a host calls before it has an object, and the
// modules' registration: each comes back as E_OUTOFMEMORY (or succeeds)
// whichever of its allocations fails.
class ExportedEntryPoints : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Component().registerServer(), S_OK); }

  static const vlmtest::ModuleExports& Component() {
    static const vlmtest::ModuleExports exports = vlmtest::LoadModuleExports(VLM_COMPONENT_MODULE);
    return exports;
  }

  vlmtest::PrivateRegistry registry_;
};

void ExpectOutOfMemoryOrSuccess(HRESULT hr) { EXPECT_TRUE(hr == S_OK || hr == E_OUTOFMEMORY) << std::hex << hr; }

struct EntryPointCase {
  const char* name;
  std::function<HRESULT()> call;
};

TEST_F(ExportedEntryPoints, ReportOutOfMemory) {
  const std::u16string module = *vlm::Utf8ToWide(VLM_COMPONENT_MODULE);
  const EntryPointCase cases[] = {
      {"CLSIDFromProgID",
       [] {
         CLSID clsid;
         return CLSIDFromProgID(VLMSONOMETA2_PROGID_INDEPENDENT, &clsid);
       }},
      {"ProgIDFromCLSID",
       [] {
         LPOLESTR progId = nullptr;
         HRESULT hr = ProgIDFromCLSID(CLSID_Sonometa2, &progId);
         CoTaskMemFree(progId);
         return hr;
       }},
      {"CLSIDFromString",
       [] {
         CLSID clsid;
         return CLSIDFromString(u"{73609D1E-627A-4BDD-9D7C-6581A3A131BC}", &clsid);
       }},
      {"CoCreateInstance by ProgID",
       [] {
         CLSID clsid;
         HRESULT hr = CLSIDFromProgID(VLMSONOMETA2_PROGID, &clsid);
         if (FAILED(hr)) return hr;
         vlm::ComPtr<ISonometa2> object;
         return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ISonometa2, object.outVoid());
       }},
      {"CoGetClassObject",
       [] {
         vlm::ComPtr<IClassFactory> factory;
         return CoGetClassObject(CLSID_Sonometa2, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.outVoid());
       }},
      {"StringFromGUID2",
       [] {
         OLECHAR text[39];
         return StringFromGUID2(&CLSID_Sonometa2, text, 39) == 39 ? S_OK : E_OUTOFMEMORY;
       }},
      {"LoadTypeLib",
       [&] {
         vlm::ComPtr<ITypeLib> lib;
         return LoadTypeLib(module.c_str(), lib.out());
       }},
      {"LoadRegTypeLib",
       [] {
         vlm::ComPtr<ITypeLib> lib;
         return LoadRegTypeLib(LIBID_VlmSONOMETA2Lib, 2, 0, 0, lib.out());
       }},
      {"component DllRegisterServer", [] { return Component().registerServer(); }},
      {"WMA module DllRegisterServer", [] { return vlmtest::WmaModule().registerServer(); }},
  };
  for (const EntryPointCase& c : cases) EXPECT_GT(FailEachAllocation(c.call, ExpectOutOfMemoryOrSuccess), 0) << c.name;

  // Each unregistration starts from a registry that holds both modules.
  const EntryPointCase unregistrations[] = {
      {"component DllUnregisterServer", [] { return Component().unregisterServer(); }},
      {"WMA module DllUnregisterServer", [] { return vlmtest::WmaModule().unregisterServer(); }},
  };
  auto registerBoth = [] {
    ASSERT_EQ(Component().registerServer(), S_OK);
    ASSERT_EQ(vlmtest::WmaModule().registerServer(), S_OK);
  };
  for (const EntryPointCase& c : unregistrations)
    EXPECT_GT(FailEachAllocation(c.call, ExpectOutOfMemoryOrSuccess, registerBoth), 0) << c.name;
}

}  // namespace
