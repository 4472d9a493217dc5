// What mutagen (the system python3's, which CI installs) reads from a
// Musepack file: its stream figures and its APEv2 items.
#pragma once
#include <map>
#include <string>

namespace mpctest {

struct MutagenView {
  long samples = 0, sampleRate = 0, channels = 0;
  double length = 0;
  // Item key -> "text:" or "binary:" and the value in hex.
  std::map<std::string, std::string> items;
  std::string keyOrder;  // the keys in file order, joined by '|'
};

MutagenView ReadWithMutagen(const std::string& path);

// Runs a shell command; its standard output, and the exit status.
std::string RunCommand(const std::string& command, int* status = nullptr);

}  // namespace mpctest
