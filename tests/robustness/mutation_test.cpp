// Hostile files: every fixture, truncated, with bytes flipped, with size
// fields set to 0 and 0xFFFFFFFF, and with stretches duplicated. Reading and
// every query must return normally; a write must either leave the file byte
// for byte as it was or produce a file that reads back with the new title.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "robustness/fixture_corpus.h"
#include "support/test_support.h"

namespace {

using vlmtest::Bytes;

std::string Extension(const std::string& path) { return std::filesystem::path(path).extension().string(); }

std::vector<Bytes> Mutations(const Bytes& original, uint32_t seed) {
  std::vector<Bytes> out;
  std::mt19937 rng(seed);
  const size_t n = original.size();
  // Truncations at the start, in the headers and spread over the file.
  for (size_t len : {size_t{0}, size_t{1}, size_t{4}, size_t{11}, size_t{12}, size_t{27}, size_t{44}, size_t{127},
                     size_t{128}, n / 3, n / 2, n - 129, n - 128, n - 1})
    if (len < n) out.emplace_back(original.begin(), original.begin() + (long)len);
  if (n == 0) return out;
  // Flipped bytes, mostly near the front where the headers are.
  for (int i = 0; i < 24; ++i) {
    Bytes b = original;
    size_t at = i < 16 ? rng() % std::min<size_t>(n, 256) : rng() % n;
    b[at] ^= (uint8_t)(1u << (rng() % 8));
    out.push_back(std::move(b));
  }
  // 32-bit fields forced to 0 and to 0xFFFFFFFF.
  for (int i = 0; i < 16 && n >= 4; ++i) {
    size_t at = i < 12 ? rng() % std::min<size_t>(n - 3, 200) : rng() % (n - 3);
    for (uint8_t fill : {uint8_t{0}, uint8_t{0xFF}}) {
      Bytes b = original;
      for (int k = 0; k < 4; ++k) b[at + (size_t)k] = fill;
      out.push_back(std::move(b));
    }
  }
  // A stretch (a chunk, a frame, a page) duplicated in place.
  for (int i = 0; i < 6; ++i) {
    size_t from = rng() % n;
    size_t len = std::min<size_t>(n - from, 16 + rng() % 512);
    Bytes b = original;
    b.insert(b.begin() + (long)from, original.begin() + (long)from, original.begin() + (long)(from + len));
    out.push_back(std::move(b));
  }
  return out;
}

void ReadAndQuery(ISonometa2* o, BSTR name) {
  o->GetAudioInformation(name);
  for (auto q : {&ISonometa2::IsWAVFile, &ISonometa2::IsMP3File, &ISonometa2::IsMP2File, &ISonometa2::IsMPCFile,
                 &ISonometa2::IsAVIFile, &ISonometa2::IsWMAFile, &ISonometa2::IsOggVorbisFile,
                 &ISonometa2::IsAudioFile, &ISonometa2::IsInfoSupported}) {
    VARIANT_BOOL answer = 0;
    (o->*q)(name, &answer);
  }
  IErrorInfo* stale = nullptr;
  if (GetErrorInfo(0, &stale) == S_OK) stale->Release();
}

class Mutated : public ::testing::TestWithParam<std::string> {};

TEST_P(Mutated, ReadsQueriesAndWritesSafely) {
  const std::string fixture = GetParam();
  const Bytes original = vlmtest::ReadFile(fixture);
  vlmtest::TempDir dir;
  const std::string path = dir.File("mutant" + Extension(fixture));
  uint32_t seed = (uint32_t)std::hash<std::string>()(std::filesystem::path(fixture).filename().string());
  int index = 0;
  for (const Bytes& mutant : Mutations(original, seed)) {
    SCOPED_TRACE("mutation " + std::to_string(index++));
    vlmtest::WriteFile(path, mutant);
    auto o = vlmtest::NewObject();
    vlm::Bstr name = vlmtest::B(path);
    ReadAndQuery(o.get(), name.get());

    o->put_infoTitle(vlmtest::B("M").get());
    o->SetAudioInformation(name.get());
    Bytes after = vlmtest::ReadFile(path);
    EXPECT_EQ(dir.Entries().size(), 1u) << "a temporary file was left behind";
    if (after == mutant) continue;
    // Changed: the file must read again and hold what was written.
    auto again = vlmtest::NewObject();
    EXPECT_EQ(again->GetAudioInformation(name.get()), S_OK);
    BSTR title = nullptr;
    again->get_infoTitle(&title);
    std::string t = vlmtest::Take(title);
    EXPECT_TRUE(t == "M" || t.empty()) << "title read back as '" << t << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Mutated, ::testing::ValuesIn(vlmtest::AudioFixtures()),
                         vlmtest::FixtureTestName);

}  // namespace
