// Threads of one process creating objects and calling them by name at the
// same time: the module's shared state (lock count, the one class factory,
// the type information loaded once) must hold. Each thread calls only the
// objects it made, as the apartment model asks.
#include <atomic>
#include <set>
#include <thread>

#include "server/module_host.h"
#include "vlm/objects.h"

namespace servertest {
namespace {

using ConcurrentHostsTest = ModuleTest;

TEST_F(ConcurrentHostsTest, ThreadsShareOneFactoryAndOneTypeInformation) {
  ASSERT_EQ(Module().registerServer(), S_OK);
  constexpr int kThreads = 8, kRounds = 20;
  std::atomic<int> failures{0};
  std::vector<IUnknown*> factories(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      if (Module().getClassObject(CLSID_Sonometa2, IID_IUnknown, reinterpret_cast<void**>(&factories[t])) != S_OK)
        ++failures;
      for (int i = 0; i < kRounds; ++i) {
        CLSID clsid;
        IDispatch* object = nullptr;
        if (CLSIDFromProgID(VLMSONOMETA2_PROGID, &clsid) != S_OK ||
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&object)) != S_OK) {
          ++failures;
          continue;
        }
        std::u16string name = u"GenreToString";
        LPOLESTR names[] = {name.data()};
        DISPID id = 0;
        VARIANT arg, result;
        VariantInit(&arg);
        VariantInit(&result);
        arg.vt = VT_I2;
        arg.iVal = 12;
        DISPPARAMS params{&arg, nullptr, 1, 0};
        if (object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id) != S_OK ||
            object->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr) != S_OK ||
            result.vt != VT_BSTR || vlm::BstrView(result.bstrVal) != u"Other")
          ++failures;
        VariantClear(&result);
        object->Release();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(std::set<IUnknown*>(factories.begin(), factories.end()).size(), 1u);
  for (IUnknown* f : factories)
    if (f) f->Release();
  EXPECT_EQ(Module().canUnloadNow(), S_OK);
}

}  // namespace
}  // namespace servertest
