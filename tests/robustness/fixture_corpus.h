// Every checked-in fixture of every type, for tests that run over all of them.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vlmtest {

// Paths of the audio fixtures below tests/fixtures and of the bundled example,
// sorted; files whose extension names no audio type are left out.
std::vector<std::string> AudioFixtures();

// A test name for a fixture: its file name in letters, digits and '_'.
std::string FixtureTestName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace vlmtest
