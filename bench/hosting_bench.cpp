// What a host pays for going through the registry and the dispatch: object
// creation by ProgID, a call by name, and the same call through the vtable.
// Run with VLM_REGISTRY naming a registry where the component is registered
// (the build's registry.reg after `make register`).
#include <benchmark/benchmark.h>

#include "vlm/objects.h"
#include "vlmsonometa2/sonometa2.h"

namespace {

ISonometa2* Create() {
  CLSID clsid;
  void* p = nullptr;
  if (FAILED(CLSIDFromProgID(VLMSONOMETA2_PROGID_INDEPENDENT, &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ISonometa2, &p)))
    return nullptr;
  return static_cast<ISonometa2*>(p);
}

void CreateByProgId(benchmark::State& state) {
  for (auto _ : state) {
    ISonometa2* object = Create();
    if (!object) {
      state.SkipWithError("the component is not registered");
      return;
    }
    object->Release();
  }
}
BENCHMARK(CreateByProgId);

void GenreByName(benchmark::State& state) {
  ISonometa2* object = Create();
  if (!object) {
    state.SkipWithError("the component is not registered");
    return;
  }
  std::u16string name = u"GenreToString";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
  for (auto _ : state) {
    VARIANT arg, result;
    VariantInit(&arg);
    VariantInit(&result);
    arg.vt = VT_BSTR;
    arg.bstrVal = SysAllocString(u"12");
    DISPPARAMS params{&arg, nullptr, 1, 0};
    object->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    VariantClear(&result);
    VariantClear(&arg);
  }
  object->Release();
}
BENCHMARK(GenreByName);

void GenreThroughVtable(benchmark::State& state) {
  ISonometa2* object = Create();
  if (!object) {
    state.SkipWithError("the component is not registered");
    return;
  }
  for (auto _ : state) {
    BSTR genre = nullptr;
    object->GenreToString(12, &genre);
    SysFreeString(genre);
  }
  object->Release();
}
BENCHMARK(GenreThroughVtable);

}  // namespace

BENCHMARK_MAIN();
