#include "server/class_factory.h"

#include <new>

#include "object/server_lock.h"
#include "object/sonometa2_object.h"
#include "vlm/single_interface_object.h"

namespace vlm::server {
namespace {

class Sonometa2Factory final : public SingleInterfaceObject<IClassFactory, IID_IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    return CSonometa2::Create(outer, riid, ppv);
  }
  // Host locks count like objects: the module stays while either lives. An
  // unlock without a lock is ignored; it would otherwise take away the count
  // of a live object and let the module unload under it.
  HRESULT LockServer(int32_t lock) override {
    if (lock) {
      ++hostLocks_;
      ServerLockCount().fetch_add(1);
      return S_OK;
    }
    int32_t held = hostLocks_.load();
    while (held > 0 && !hostLocks_.compare_exchange_weak(held, held - 1)) {
    }
    if (held > 0) ServerLockCount().fetch_sub(1);
    return S_OK;
  }

 private:
  std::atomic<int32_t> hostLocks_{0};
};

// The module's own reference, given up when the module is unloaded.
struct FactoryHolder {
  IClassFactory* factory = nullptr;
  ~FactoryHolder() {
    if (factory) factory->Release();
  }
};

}  // namespace

HRESULT GetSonometa2Factory(REFIID riid, void** ppv) {
  static FactoryHolder holder;
  std::lock_guard<std::mutex> guard(ServerMutex());
  if (!holder.factory) {
    holder.factory = new (std::nothrow) Sonometa2Factory;
    if (!holder.factory) return E_OUTOFMEMORY;
  }
  return holder.factory->QueryInterface(riid, ppv);
}

}  // namespace vlm::server
