#include "vlm/inplace_patch.h"

#include <gtest/gtest.h>

#include "support/failing_writes.h"
#include "support/test_support.h"

using namespace vlmtest;

namespace {
Bytes B8(const std::string& s) { return Bytes(s.begin(), s.end()); }
}  // namespace

TEST(InPlacePatch, AppliesChangesInOrder) {
  struct Case {
    const char* what;
    uint64_t at;
    std::string bytes;
    uint64_t length;
    std::string result;
  };
  const Case cases[] = {
      {"shorter", 2, "xy", 4, "abxy"},
      {"longer", 8, "XYZ", 11, "abcdefghXYZ"},
      {"written past the new end", 1, "12345", 3, "a12"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.File("f");
    WriteFile(path, std::string("abcdefghij"));
    vlm::InPlacePatch patch(path);
    ASSERT_TRUE(patch.ok());
    EXPECT_EQ(patch.length(), 10u);
    patch.Write(c.at, B8(c.bytes));
    patch.SetLength(c.length);
    ASSERT_TRUE(patch.Apply()) << c.what;
    EXPECT_EQ(ReadFile(path), B8(c.result)) << c.what;
  }
  EXPECT_FALSE(vlm::InPlacePatch(dir.File("missing")).ok());
  EXPECT_FALSE(vlm::InPlacePatch(dir.path()).ok());
}

TEST(InPlacePatch, AFailureAtAnyStepPutsEveryByteBack) {
  TempDir dir;
  std::string path = dir.File("f");
  const Bytes original = B8("0123456789abcdefghij");
  for (int failAt = 1;; ++failAt) {
    ASSERT_LT(failAt, 20);
    WriteFile(path, original);
    bool applied, triggered;
    {
      FailingWrites failing(failAt);
      vlm::InPlacePatch patch(path);
      patch.Write(15, B8("TAIL"));
      patch.Write(0, B8("AB"));
      patch.SetLength(17);
      patch.Write(4, B8("size"));
      applied = patch.Apply();
      triggered = failing.triggered();
    }
    if (!triggered) {
      EXPECT_TRUE(applied);
      EXPECT_EQ(ReadFile(path), B8("AB23size89abcdeTA"));
      EXPECT_GE(failAt, 5);
      break;
    }
    EXPECT_FALSE(applied) << failAt;
    EXPECT_EQ(ReadFile(path), original) << failAt;
  }
}
