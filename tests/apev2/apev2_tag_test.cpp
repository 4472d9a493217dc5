// The APE tag on bytes: both versions, with and without a header, before an
// ID3v1 tag; damaged tags read as far as they go; edits keep the other items.
#include <gtest/gtest.h>

#include "apev2/apev2_tag.h"
#include "support/test_support.h"

using vlmtest::Bytes;

namespace {

// A header carries both flags. A footer carries at most kHasHeader, which announces that a header
// stands in front of the items.
constexpr uint32_t kHasHeader = 1u << 31, kIsHeader = 1u << 29;

// The third argument is the item's flags, not a length: 2 marks the value as binary, 0 as text.
// The stored size counts the value alone, so Item("Title", "T") is 4 + 4 + 5 + 1 + 1 = 15 bytes
// with a size of 1. A value with a zero byte inside needs a std::string built with its length.
Bytes Item(const std::string& key, const std::string& value, uint32_t flags = 0) {
  Bytes b;
  vlmtest::PutLE32(b, (uint32_t)value.size());
  vlmtest::PutLE32(b, flags);
  vlmtest::PutBytes(b, key);
  b.push_back(0);
  vlmtest::PutBytes(b, value);
  return b;
}

// Header and footer share this layout and differ only in their flags. The fields fill 24 bytes,
// and the resize adds the 8 reserved zero bytes.
Bytes Frame(uint32_t version, uint32_t size, uint32_t count, uint32_t flags) {
  Bytes b;
  vlmtest::PutBytes(b, "APETAGEX");
  vlmtest::PutLE32(b, version);
  vlmtest::PutLE32(b, size);
  vlmtest::PutLE32(b, count);
  vlmtest::PutLE32(b, flags);
  b.resize(32, 0);
  return b;
}

// The tests fill this by position, so the order of the fields matters: {2000, true, two, 5} sets
// countExtra, and sizeExtra needs a countExtra before it.
struct TagSpec {
  uint32_t version = 2000;
  bool header = true;
  std::vector<Bytes> items;
  int countExtra = 0;    // items the footer counts beyond those present
  int sizeExtra = 0;     // bytes the footer's size claims beyond the truth
};

Bytes TagBytes(const TagSpec& t) {
  Bytes items;
  for (const Bytes& i : t.items) items.insert(items.end(), i.begin(), i.end());
  // The size covers the items and the footer but leaves out the header. Items of 15 and 16 bytes
  // give 31 + 32 = 63, while the whole tag with a header takes 95 bytes.
  const uint32_t size = (uint32_t)(items.size() + 32 + t.sizeExtra);
  const uint32_t count = (uint32_t)(t.items.size() + t.countExtra);
  Bytes b;
  if (t.header) b = Frame(t.version, size, count, kHasHeader | kIsHeader);
  b.insert(b.end(), items.begin(), items.end());
  // The footer repeats the header's size and count, so countExtra and sizeExtra falsify both ends
  // alike.
  Bytes footer = Frame(t.version, size, count, t.header ? kHasHeader : 0);
  b.insert(b.end(), footer.begin(), footer.end());
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

Bytes Id3v1() {
  Bytes b(128, 0);
  b[0] = 'T', b[1] = 'A', b[2] = 'G';
  return b;
}

std::optional<vlm::apev2::Tag> Find(const Bytes& file) {
  return vlm::apev2::FindTrailingTag(vlm::MemoryBytes(file));
}

// The filler contains neither "APETAGEX" nor "TAG", so a tag can only be found where a test puts
// one. Its length is the offset at which a tag has to start.
const Bytes kAudio(300, 0x55);

TEST(ApeTag, FoundAtTheEndOrBeforeAnId3v1Tag) {
  // The explicit length 3 keeps the zero byte, which separates two values in one item; FirstText
  // must stop at it and give "A".
  const std::vector<Bytes> items = {Item("Title", "T"), Item("Artist", std::string("A\0B", 3)), Item("Cover", "\x01\x02", 2)};
  struct Case {
    const char* name;
    TagSpec spec;
    bool id3v1;
  } cases[] = {
      {"version 2000 with header", {2000, true, items}, false},
      {"version 2000, footer only", {2000, false, items}, false},
      {"version 1000", {1000, false, items}, false},
      {"before an ID3v1 tag", {2000, true, items}, true},
      {"version 1000 before an ID3v1 tag", {1000, false, items}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes tag = TagBytes(c.spec);
    const Bytes file = c.id3v1 ? Concat({kAudio, tag, Id3v1()}) : Concat({kAudio, tag});
    std::optional<vlm::apev2::Tag> t = Find(file);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->complete);
    EXPECT_EQ(t->version, c.spec.version);
    EXPECT_EQ(t->hasHeader, c.spec.header);
    // The range takes in the header when there is one and stops before an ID3v1 tag. These items
    // take 15 + 18 + 16 = 49 bytes, so the range is 300 to 413 with a header and 300 to 381
    // without.
    EXPECT_EQ(t->start, kAudio.size());
    EXPECT_EQ(t->end, kAudio.size() + tag.size());
    ASSERT_EQ(t->items.size(), 3u);
    EXPECT_EQ(t->items[0].key, "Title");
    EXPECT_EQ(t->items[0].value(), "T");
    EXPECT_EQ(t->items[1].FirstText(), "A");
    EXPECT_FALSE(t->items[2].IsText());
    // raw is the whole item, with its size, flags and key, not just the value.
    EXPECT_EQ(t->items[2].raw, items[2]);
    // Keys are compared without case; a binary item is no text.
    EXPECT_EQ(t->Find("TITLE"), &t->items[0]);
    EXPECT_EQ(t->FindText("cover"), nullptr);
    EXPECT_EQ(t->Find("cover"), &t->items[2]);
  }
}

TEST(ApeTag, NoFooterNoTag) {
  EXPECT_FALSE(Find(kAudio));
  EXPECT_FALSE(Find(Concat({kAudio, Id3v1()})));
  // Three bytes are less than a 32-byte footer, so the search must give up without reading in
  // front of the file's start.
  EXPECT_FALSE(Find(Bytes{'A', 'P', 'E'}));
  // A header where the footer should be is found, but as a damaged tag that
  // no writer may touch.
  std::optional<vlm::apev2::Tag> header = Find(Concat({kAudio, Frame(2000, 32, 0, kHasHeader | kIsHeader), Id3v1()}));
  ASSERT_TRUE(header);
  EXPECT_FALSE(header->complete);
}

TEST(ApeTag, DamagedTagsReadWhatTheyCan) {
  const std::vector<Bytes> two = {Item("Title", "T"), Item("Album", "Al")};
  Bytes noHeader = TagBytes({2000, true, two});
  noHeader[0] = 'X';  // the header the footer announces is not there
  Bytes badKey = TagBytes({2000, false, {Item("Title", "T"), Item("K\x01y", "v")}});
  Bytes valuePast = TagBytes({2000, false, {Item("Title", "T")}});
  // Without a header, byte 0 is the low byte of the first item's value size. It goes from 1 to
  // 255, though the whole tag is only 47 bytes long.
  valuePast[0] = 0xFF;  // the value size reaches past the tag
  struct Case {
    const char* name;
    Bytes tag;
    size_t itemsRead;
  } cases[] = {
      {"count past the items", TagBytes({2000, true, two, 5}), 2},
      {"huge count", TagBytes({2000, true, two, 0x7FFFFFF0}), 2},
      {"size larger than the file", TagBytes({2000, false, two, 0, 1 << 30}), 0},
      {"header missing", noHeader, 0},
      {"key with a control byte", badKey, 1},
      {"value past the tag", valuePast, 0},
      {"unknown version", TagBytes({3000, false, two}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<vlm::apev2::Tag> t = Find(Concat({kAudio, c.tag}));
    ASSERT_TRUE(t);
    // Damage still yields a tag, so complete is what tells it from a good one, even where both
    // items could be read. Items in front of the damage are kept.
    EXPECT_FALSE(t->complete);
    EXPECT_EQ(t->items.size(), c.itemsRead);
  }
}

// A footer at the end of a long stretch of zeros (as a sparse file holds),
// counting no reads: what a claim of gigabytes costs.
class ZerosThenTail final : public vlm::ByteSource {
 public:
  ZerosThenTail(uint64_t zeros, Bytes tail) : zeros_(zeros), tail_(std::move(tail)) {}
  int64_t Length() const override { return (int64_t)(zeros_ + tail_.size()); }
  size_t ReadAt(uint64_t offset, void* out, size_t n) const override {
    if (offset >= size()) return 0;
    n = (size_t)std::min<uint64_t>(n, size() - offset);
    read_ += n;
    auto* o = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) o[i] = offset + i < zeros_ ? 0 : tail_[offset + i - zeros_];
    return n;
  }
  mutable uint64_t read_ = 0;

 private:
  uint64_t zeros_;
  Bytes tail_;
};

// A footer that claims more than the largest item area read is damaged:
// nothing of its claim is read (no writer touches it); one just within is
// read as far as its items go.
TEST(ApeTag, ClaimsAboveTheLargestAreaAreNotRead) {
  using vlm::apev2::kLargestItemArea;
  struct Case {
    uint32_t claim;
    uint64_t mostRead;
  } cases[] = {{0xF0000000u, 64}, {kLargestItemArea + 33, 64}, {kLargestItemArea + 32, kLargestItemArea + 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claim);
    ZerosThenTail file(c.claim, Frame(2000, c.claim, 1, 0));
    std::optional<vlm::apev2::Tag> t = vlm::apev2::FindTrailingTag(file);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->complete);
    EXPECT_TRUE(t->items.empty());
    EXPECT_LE(file.read_, c.mostRead);
  }
}

TEST(ApeTag, RenderGivesBackTheBytesItWasReadFrom) {
  for (bool header : {true, false}) {
    const Bytes tag = TagBytes({2000, header, {Item("Title", "T"), Item("X", "\x00\xFF", 2), Item("Artist", "A")}});
    std::optional<vlm::apev2::Tag> t = Find(Concat({kAudio, tag}));
    ASSERT_TRUE(t);
    EXPECT_EQ(vlm::apev2::Render(*t), tag);
  }
  // A version 1000 tag comes back as version 2000, its items as they were.
  const Bytes items = Item("Title", "T");
  std::optional<vlm::apev2::Tag> old = Find(Concat({kAudio, TagBytes({1000, false, {items}})}));
  ASSERT_TRUE(old);
  // The missing header stays missing: only the version in the footer changes.
  EXPECT_EQ(vlm::apev2::Render(*old), TagBytes({2000, false, {items}}));
}

TEST(ApeTag, SetTextChangesOnlyItsItem) {
  // Its key equals the text item's but for case, so SetText has to look at the flags as well to
  // leave it alone.
  const Bytes cover = Item("Title", "\x01", 2);  // a binary item of the same name
  std::optional<vlm::apev2::Tag> t = Find(Concat(
      {kAudio, TagBytes({2000, true, {Item("Artist", "A"), Item("title", std::string("Old\0Second", 10)), cover}})}));
  ASSERT_TRUE(t);
  struct Case {
    const char* name;
    const char* key;
    std::string text;
    std::vector<Bytes> expected;
  } cases[] = {
      {"first value replaced, the others kept", "Title", "New",
       {Item("Artist", "A"), Item("title", std::string("New\0Second", 10)), cover}},
      {"emptied: every text item of the key goes", "TITLE", "", {Item("Artist", "A"), cover}},
      {"new key appended", "Year", "2001", {Item("Artist", "A"), Item("title", std::string("Old\0Second", 10)), cover,
                                            Item("Year", "2001")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one edit from showing up in the next.
    vlm::apev2::Tag edited = *t;
    vlm::apev2::SetText(edited, c.key, c.text);
    // TagBytes works out size and count from the expected items, so a stale header or footer after
    // an edit fails here too. The stored spelling "title" must survive a call with "Title".
    EXPECT_EQ(vlm::apev2::Render(edited), TagBytes({2000, true, c.expected}));
  }
}

}  // namespace
