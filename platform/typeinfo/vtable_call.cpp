#include "typeinfo/vtable_call.h"

#include <array>
#include <utility>

#include "vlm/hresult.h"

namespace vlm::typelib {
namespace {

template <size_t>
using Word = intptr_t;

// Integers of 16 and 32 bits, sign-extended to the full register, arrive as
// the callee expects them: the calling conventions of the 64-bit targets pass
// every integer-class argument in one register or one 8-byte stack slot.
template <size_t... I>
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
HRESULT CallWith(void* function, void* instance, const intptr_t* args, std::index_sequence<I...>) {
  using Function = HRESULT (*)(void*, Word<I>...);
  return reinterpret_cast<Function>(function)(instance, args[I]...);
}

template <size_t N>
HRESULT CallWithCount(void* function, void* instance, const intptr_t* args) {
  return CallWith(function, instance, args, std::make_index_sequence<N>());
}

template <size_t... N>
constexpr auto MakeCallers(std::index_sequence<N...>) {
  using Caller = HRESULT (*)(void*, void*, const intptr_t*);
  return std::array<Caller, sizeof...(N)>{&CallWithCount<N>...};
}

}  // namespace

HRESULT CallSlot(void* instance, unsigned slot, const intptr_t* args, unsigned count) {
  static_assert(sizeof(intptr_t) == 8, "the slot call is written for 64-bit targets");
  static constexpr auto kCallers = MakeCallers(std::make_index_sequence<kMaxCallArguments + 1>());
  if (!instance || count > kMaxCallArguments) return E_INVALIDARG;
  void* const* table = *static_cast<void* const* const*>(instance);
  return kCallers[count](table[slot], instance, args);
}

}  // namespace vlm::typelib
