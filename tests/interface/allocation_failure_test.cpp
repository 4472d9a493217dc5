// An allocation that fails inside an interface method comes back to the
// host as E_OUTOFMEMORY with an error record, never as an exception that
// would terminate the host. The test replaces operator new for its whole
// process (the component, and the WMA module loaded from its file) and lets
// the n-th allocation of one call fail, for every n until the call needs no
// more.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "support/test_support.h"
#include "support/wma_module.h"
#include "vlm/bstr.h"
#include "vlm/objects.h"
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
// succeeds without reaching the failure; `check` sees every run's status.
// The count of runs that came back as E_OUTOFMEMORY.
template <class Call, class Check>
int FailEachAllocation(Call call, Check check) {
  int outOfMemory = 0;
  for (long n = 0; n < 100000; ++n) {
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

}  // namespace
