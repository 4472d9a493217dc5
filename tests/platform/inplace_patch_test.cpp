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

// A writer may hand over a whole block of which only a few bytes change: the
// file then sees the same calls as for a write of those bytes alone (no undo
// record when they lie inside one page), and a failure at any step still
// puts every byte back.
TEST(InPlacePatch, BytesTheFileAlreadyHoldsAreNotWritten) {
  struct Case {
    const char* what;
    uint64_t at;        // of the bytes that differ
    std::string bytes;  // the differing bytes
    bool grows;         // the change runs on past the file's end
  };
  const Case cases[] = {
      {"inside one page", 5000, "hello", false},
      {"across a page boundary", 4094, "hello", false},
      {"at the very start", 0, "hi", false},
      {"at the very end", 12286, "ZZ", false},
      {"nothing differs", 100, "", false},
      {"and the file grows", 12000, "grows", true},
  };
  TempDir dir;
  const std::string path = dir.File("f");
  const Bytes original(12288, 'x');
  auto callsOf = [&](uint64_t at, const Bytes& bytes) {
    WriteFile(path, original);
    FailingWrites counting(1 << 20);
    vlm::InPlacePatch patch(path);
    patch.Write(at, bytes);
    EXPECT_TRUE(patch.Apply());
    return counting.calls();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes wanted = original;
    if (c.grows) wanted.resize(original.size() + 3000, 'y');
    std::copy(c.bytes.begin(), c.bytes.end(), wanted.begin() + (long)c.at);
    // What differs: the bytes given, and what the file gains.
    const Bytes differing(wanted.begin() + (long)c.at,
                          c.grows ? wanted.end() : wanted.begin() + (long)(c.at + c.bytes.size()));
    const int alone = callsOf(c.at, differing);
    EXPECT_EQ(callsOf(0, wanted), alone);
    EXPECT_EQ(ReadFile(path), wanted);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"f"});
    for (int failAt = 1; failAt <= alone; ++failAt) {
      WriteFile(path, original);
      {
        FailingWrites failing(failAt);
        vlm::InPlacePatch patch(path);
        patch.Write(0, wanted);
        EXPECT_FALSE(patch.Apply()) << failAt;
      }
      EXPECT_EQ(ReadFile(path), original) << failAt;
    }
  }
}
