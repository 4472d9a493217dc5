// The registry file's parser: any text parses or is refused, and what
// parses renders to text that parses back to the same tree.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vlm/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto tree = vlm::RegistryTree::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!tree) return 0;
  std::string text = tree->Render();
  auto again = vlm::RegistryTree::Parse(text);
  if (!again || again->Render() != text) std::abort();
  return 0;
}
