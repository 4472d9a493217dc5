// Drives the IWmaMetadata object the way the component does, for tests.
#pragma once
#include <string>
#include <vector>

#include "support/test_support.h"
#include "vlmsonometa2/wma_metadata.h"

namespace asftest {

// A new object straight from the module's class factory.
vlm::ComPtr<IWmaMetadata> NewWmaMetadata();

// The twelve tag getters in the interface's order, as UTF-8.
std::vector<std::string> Tags(IWmaMetadata* m);
// Sets the twelve tags, in the interface's order.
void PutTags(IWmaMetadata* m, const std::vector<std::string>& tags);

struct MarkerSeen {
  std::string name;
  LONG seconds;
  bool operator==(const MarkerSeen&) const = default;
};
std::vector<MarkerSeen> Markers(IWmaMetadata* m);

}  // namespace asftest
