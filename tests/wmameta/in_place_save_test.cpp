// Where the new header fits the old one's bytes, a Padding Object absorbs the
// difference and only the header is written, into the same file; elsewhere
// the file is rewritten with padding, so that the next edit fits.
#include <gtest/gtest.h>

#include "asf_save.h"
#include "support/failing_writes.h"
#include "wmameta/asf_builder.h"
#include "wmameta/saved_file_checks.h"
#include "vlm/growth_padding.h"
#include "wmameta/wma_object_helpers.h"

namespace {

using asftest::InodeOf;
using asftest::Tail;
using vlmtest::B;
using vlmtest::Bytes;
using vlmtest::TempDir;

// A whole Padding Object of the given size.
Bytes Padding(size_t size) { return asftest::Object(vlm::asf::kPadding, Bytes(size - 24, 0)); }

size_t PaddingBytes(const Bytes& file) {
  vlm::asf::AsfReader r(file.data() + 30, (size_t)asftest::HeaderSize(file) - 30);
  vlm::asf::ObjectSpan span;
  size_t n = 0;
  while (vlm::asf::NextObject(r, &span))
    if (span.id == vlm::asf::kPadding) n += span.size;
  return n;
}

struct LayoutCase {
  const char* name;
  std::string oldTitle;
  size_t padding;  // bytes of a Padding Object in the old header, 0 for none
  std::string newTitle;
  bool inPlace;
};

class WmaSaveLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(WmaSaveLayout, InPlaceWhenTheHeaderFitsElseARewriteWithRoom) {
  const LayoutCase& c = GetParam();
  TempDir dir;
  std::string path = dir.File("song.wma");
  std::vector<Bytes> children = {asftest::ContentDescription({c.oldTitle})};
  if (c.padding) children.push_back(Padding(c.padding));
  vlmtest::WriteFile(path, asftest::TypicalFile(children, {asftest::SimpleIndex(4)}));
  Bytes before = vlmtest::ReadFile(path);
  uint64_t inode = InodeOf(path);

  auto m = asftest::NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  ASSERT_EQ(m->put_Title(B(c.newTitle).get()), S_OK);
  ASSERT_EQ(m->SaveFile(B(path).get()), S_OK);

  Bytes after = vlmtest::ReadFile(path);
  // The Data Object and the index after it are the same bytes either way.
  EXPECT_EQ(Tail(after), Tail(before));
  EXPECT_EQ(InodeOf(path) == inode, c.inPlace);
  EXPECT_EQ(after.size() == before.size(), c.inPlace);
  if (c.inPlace)
    EXPECT_EQ(asftest::HeaderSize(after), asftest::HeaderSize(before));
  else
    EXPECT_EQ(PaddingBytes(after), vlm::GrowthPadding(asftest::HeaderSize(after) - PaddingBytes(after)));
  auto parsed = asftest::ParseFile(after);
  EXPECT_EQ(parsed->header->fileProperties()->fileSize(), after.size());
  EXPECT_EQ(asftest::StoredObjectCount(after), asftest::RealObjectCount(after));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.wma"});
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  EXPECT_EQ(asftest::Tags(m.get())[5], c.newTitle);

  // A rewritten file has room: the next, longer title goes in place.
  inode = InodeOf(path);
  ASSERT_EQ(m->put_Title(B(c.newTitle + " and a little more").get()), S_OK);
  ASSERT_EQ(m->SaveFile(B(path).get()), S_OK);
  Bytes again = vlmtest::ReadFile(path);
  if (!c.inPlace) {
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(again.size(), after.size());
  }
  EXPECT_EQ(Tail(again), Tail(before));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WmaSaveLayout,
    testing::Values(LayoutCase{"GrowsIntoPadding", "Old", 200, "A longer title than before", true},
                    LayoutCase{"ShrinksIntoPadding", "A long old title", 100, "T", true},
                    LayoutCase{"ShrinksEnoughForANewPaddingObject", "A title of some thirty letters", 0, "T", true},
                    LayoutCase{"SameLengthNeedsNoPadding", "Old", 0, "New", true},
                    // 2 bytes are left over, and no object is smaller than 24.
                    LayoutCase{"ShrinksTooLittleForAPaddingObject", "Old!", 0, "Old", false},
                    LayoutCase{"GrowsPastThePadding", "Old", 30, "A title that is much longer than thirty bytes", false},
                    LayoutCase{"GrowsWithoutPadding", "Old", 0, "Older", false}),
    [](const testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

TEST(WmaSaveInPlace, EncoderFileAfterItsFirstRewrite) {
  // An encoder's file has no padding: the first write makes room, the second
  // fits and touches nothing from the Data Object on.
  TempDir dir;
  std::string path = asftest::CopyFixture(dir, "tagged.wma");
  auto m = asftest::NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  m->put_Album(B("Another Album").get());
  ASSERT_EQ(m->SaveFile(B(path).get()), S_OK);
  Bytes first = vlmtest::ReadFile(path);
  uint64_t inode = InodeOf(path);

  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  m->put_Album(B("Yet another, longer album name").get());
  m->put_Composer(B("").get());
  m->AddMarker(B("Outro").get(), 3);
  ASSERT_EQ(m->SaveFile(B(path).get()), S_OK);
  Bytes second = vlmtest::ReadFile(path);
  EXPECT_EQ(InodeOf(path), inode);
  ASSERT_EQ(second.size(), first.size());
  EXPECT_EQ(Tail(second), Tail(first));
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  std::vector<std::string> tags = asftest::Tags(m.get());
  EXPECT_EQ(tags[0], "Yet another, longer album name");
  EXPECT_EQ(tags[10], "");
  EXPECT_EQ(asftest::Markers(m.get()).size(), 4u);
}

TEST(WmaSaveInPlace, AWriteFailingAtAnyStepLeavesTheOriginal) {
  TempDir dir;
  std::string path = dir.File("padded.wma");
  vlmtest::WriteFile(path, asftest::TypicalFile({asftest::ContentDescription({"Old"}), Padding(500)}));
  Bytes before = vlmtest::ReadFile(path);
  uint64_t inode = InodeOf(path);
  for (int failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    auto m = asftest::NewWmaMetadata();
    ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
    m->put_Title(B("Changed in place").get());
    HRESULT hr;
    bool triggered;
    {
      vlmtest::FailingWrites failing(failAt);
      hr = m->SaveFile(B(path).get());
      triggered = failing.triggered();
    }
    EXPECT_EQ(InodeOf(path), inode);
    if (!triggered) {
      EXPECT_EQ(hr, S_OK);
      Bytes after = vlmtest::ReadFile(path);
      EXPECT_EQ(after.size(), before.size());
      EXPECT_EQ(Tail(after), Tail(before));
      break;
    }
    EXPECT_TRUE(FAILED(hr));
    // A full disk or an I/O error is told apart from a refused layout.
    EXPECT_NE(hr, WMA_E_REFUSED);
    ASSERT_EQ(vlmtest::ReadFile(path), before);
  }
}

}  // namespace
