// A host of the second release, compiled against the old header alone
// (release2_host.cpp includes no header of today's component). It reads a
// file, tells what it saw, puts a title and writes it, as such hosts do.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace servertest {

using Observations = std::vector<std::pair<std::string, std::string>>;

// What the host sees of file through the vtable and through IDispatch by
// name, each value as text; then it puts newTitle and writes the file. A
// failed step shows as its name with the status.
Observations RunRelease2Host(const std::string& file, const std::string& newTitle);

}  // namespace servertest
