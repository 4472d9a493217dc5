/*
 * Walks the fixture tree into one sorted list for parameterized suites and derives a valid test
 * name from each entry.
 */
#include "robustness/fixture_corpus.h"

#include <algorithm>
#include <filesystem>

#include "object/file_type.h"
#include "support/test_support.h"
#include "vlm/codepage.h"

namespace vlmtest {

std::vector<std::string> AudioFixtures() {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  // Given ec, a directory that cannot be opened yields no entries instead of throwing.
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(VLM_FIXTURES, ec)) {
    if (!e.is_regular_file()) continue;
    std::string p = e.path().string();
    if (vlm::TypeFromExtension(vlm::Utf8ToWide(p).value_or(u"")) != TYPE_NONE) found.push_back(p);
  }
  found.push_back(std::string(VLM_FIXTURES) + "/../../examples/demo.wav");
  // Directory order is unspecified; sorting keeps test indices repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

std::string FixtureTestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string s = std::filesystem::path(info.param).filename().string();
  for (char& c : s)
    if (!isalnum((unsigned char)c)) c = '_';
  // The index separates equal names from different directories: a-b.wav at 3 gives a_b_wav_3.
  return s + "_" + std::to_string(info.index);
}

}  // namespace vlmtest
