/*
 * Turns the audio fixtures into parameter lists for tests that write files. A fixture passes when
 * its extension maps to a format descriptor with a writer, and an MPEG file passes twice, once for
 * each tag version. The shorter list and the test names are built from those entries. The
 * error-text helper stands apart: reading the thread's error record also removes it, so a second
 * read finds none.
 */
#include <gtest/gtest.h>

#include "robustness/written_fixtures.h"

#include <filesystem>
#include <map>

#include "object/file_type.h"
#include "object/format_table.h"
#include "robustness/fixture_corpus.h"
#include "support/test_support.h"
#include "vlm/codepage.h"
#include "vlm/errorinfo.h"

namespace vlmtest {

std::vector<WrittenFixture> WrittenFixtures() {
  std::vector<WrittenFixture> out;
  for (const std::string& p : AudioFixtures()) {
    SHORT type = vlm::TypeFromExtension(vlm::Utf8ToWide(p).value_or(u""));
    const vlm::FormatDescriptor* f = vlm::FormatOfType(type);
    if (!f || !f->write) continue;
    std::string ext = std::filesystem::path(p).extension().string();
    out.push_back({p, 1, ext, f->cuesWritable});
    if (type == TYPE_MPEG) out.push_back({p, 2, ext, f->cuesWritable});
  }
  return out;
}

std::vector<WrittenFixture> OneFixturePerFormat() {
  std::map<std::string, WrittenFixture> chosen;
  // emplace keeps the first entry of a key, so ".mp31" and ".mp32" each hold the earliest such
  // fixture.
  for (const auto& f : WrittenFixtures()) chosen.emplace(f.extension + std::to_string(f.tagVersion), f);
  std::vector<WrittenFixture> out;
  for (auto& [key, f] : chosen) out.push_back(f);
  return out;
}

std::string WrittenFixtureName(const ::testing::TestParamInfo<WrittenFixture>& info) {
  std::string s = std::filesystem::path(info.param.path).filename().string() + "_v" +
                  std::to_string(info.param.tagVersion);
  // GoogleTest takes only letters, digits and underscores in a parameter name: "a-b.mp3" with
  // version 2 becomes "a_b_mp3_v2".
  for (char& c : s)
    if (!isalnum((unsigned char)c)) c = '_';
  return s;
}

std::string TakeErrorText() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return "";
  BSTR text = nullptr;
  info->GetDescription(&text);
  info->Release();
  return Take(text);
}

}  // namespace vlmtest
