// The cue list through the interface members, as hosts use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "state/cue_list.h"

#include "support/test_support.h"

using vlmtest::B;
using vlmtest::Take;

namespace {

// Each test starts with a fresh object and so with an empty list. The helpers reach the cues
// through the cursor, cueNum, which counts from 1 and reads 0 while the list is empty.
class Cues : public ::testing::Test {
 protected:
  void SetUp() override { o = vlmtest::NewObject(); }
  // The assertion sits in a void helper, so a failed insert ends the helper but not the calling
  // test. The two other texts are passed as empty strings, not null, because an absent text is a
  // separate case.
  void Insert(LONG pos, const char* label = "L") {
    ASSERT_EQ(o->InsertCue(pos, 0, B(label).get(), B("").get(), B("").get(), 0, 0, 0, 0), S_OK);
  }
  LONG Num() {
    // Starting at -1 makes a getter that writes nothing visible, since neither the cursor nor the
    // count is expected to be negative.
    LONG n = -1;
    o->get_cueNum(&n);
    return n;
  }
  LONG Count() {
    LONG n = -1;
    o->get_cueCount(&n);
    return n;
  }
  // A position can only be read at the cursor here, so the walk moves the cursor from 1 to the
  // count and then puts it back. Tests can therefore check Num() after Positions() and still see
  // the cursor they left.
  std::vector<LONG> Positions() {
    std::vector<LONG> r;
    LONG keep = Num();
    for (LONG i = 1; i <= Count(); ++i) {
      o->put_cueNum(i);
      LONG p = 0;
      o->get_cuePosition(&p);
      r.push_back(p);
    }
    o->put_cueNum(keep);
    return r;
  }
  std::string Label() {
    BSTR s = nullptr;
    o->get_cueLabel(&s);
    return Take(s);
  }
  vlm::ComPtr<ISonometa2> o;
};

// With no cue under the cursor, getters answer zero or empty text, DeleteCue succeeds and the put
// calls change nothing. In particular, putting a position or label must not create a cue.
TEST_F(Cues, EmptyListAnswersZeroAndEmpty) {
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Num(), 0);
  // The 7 shows that the getter really writes the 0.
  LONG p = 7;
  o->get_cuePosition(&p);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(Label(), "");  // empty, not null
  EXPECT_EQ(o->DeleteCue(), S_OK);
  o->put_cuePosition(5);
  o->put_cueLabel(B("x").get());
  o->put_cueNum(3);
  EXPECT_EQ(Count(), 0);
  Insert(1);
  EXPECT_EQ(Count(), 1);
}

// The cursor follows the new cue to its sorted place: 500 is alone at 1, 100 goes in front of it
// and is also 1, and 300 lands between them at 2.
TEST_F(Cues, InsertKeepsPositionOrderAndPointsAtTheNewCue) {
  Insert(500);
  EXPECT_EQ(Num(), 1);
  Insert(100);
  EXPECT_EQ(Num(), 1);
  Insert(300);
  EXPECT_EQ(Num(), 2);
  EXPECT_EQ(Positions(), (std::vector<LONG>{100, 300, 500}));
}

// A new cue goes in front of cues with the same position, unless the head itself has that
// position; then it goes just behind the head. In the first list the new 100 becomes number 2,
// after the head at 100. In the second the head is at 50, so the new 100 takes number 2 and pushes
// the old one to 3.
TEST_F(Cues, EqualPositionsGoAfterTheHeadButBeforeOthers) {
  Insert(100, "head");
  Insert(200);
  Insert(100, "new");
  EXPECT_EQ(Num(), 2);
  EXPECT_EQ(Label(), "new");

  o = vlmtest::NewObject();
  Insert(50);
  Insert(100, "old");
  Insert(200);
  Insert(100, "new");
  EXPECT_EQ(Num(), 2);
  EXPECT_EQ(Label(), "new");
  o->put_cueNum(3);
  EXPECT_EQ(Label(), "old");
}

// With three cues the cursor is held to 1..3, so 0 and -4 give 1 and 99 gives 3.
TEST_F(Cues, CueNumIsClamped) {
  Insert(1);
  Insert(2);
  Insert(3);
  struct {
    LONG put, expected;
  } cases[] = {{0, 1}, {99, 3}, {-4, 1}, {2, 2}};
  for (auto c : cases) {
    o->put_cueNum(c.put);
    EXPECT_EQ(Num(), c.expected) << c.put;
  }
}

// Putting a position sorts the list again, but the cursor keeps its number, not its cue. Moving
// "a" from 100 to 400 gives b, a, c, and number 1 is now "b". A host that goes on to set more
// fields would change "b", which is why the language and code page are put before the position.
TEST_F(Cues, MovingACueSortsButKeepsTheCursorsPlace) {
  Insert(100, "a");
  Insert(300, "b");
  Insert(500, "c");
  o->put_cueNum(1);
  o->put_cueLanguage(9);
  o->put_cueCodePage(1252);
  o->put_cuePosition(400);
  EXPECT_EQ(Positions(), (std::vector<LONG>{300, 400, 500}));
  EXPECT_EQ(Num(), 1);
  LONG p = 0;
  o->get_cuePosition(&p);
  EXPECT_EQ(p, 300);
  EXPECT_EQ(Label(), "b");
  // Every field moved with the cue.
  o->put_cueNum(2);
  EXPECT_EQ(Label(), "a");
  SHORT lang = 0, cp = 0;
  o->get_cueLanguage(&lang);
  o->get_cueCodePage(&cp);
  EXPECT_EQ(lang, 9);
  EXPECT_EQ(cp, 1252);
}

// Deleting the last cue steps the cursor back, from 3 to 2. Deleting the first leaves it at 1,
// where the next cue has moved up. Once the list is empty it reads 0.
TEST_F(Cues, DeleteMovesTheCursorToANeighbour) {
  Insert(1, "a");
  Insert(2, "b");
  Insert(3, "c");
  o->put_cueNum(3);
  o->DeleteCue();
  EXPECT_EQ(Num(), 2);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Label(), "b");

  Insert(3, "c");
  o->put_cueNum(1);
  o->DeleteCue();
  EXPECT_EQ(Num(), 1);
  EXPECT_EQ(Label(), "b");
  o->DeleteCue();
  o->DeleteCue();
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Num(), 0);
}

// InsertCue keeps a negative position as given, while the put calls store negative values as 0.
// Positions are ordered as unsigned numbers, so -5 counts as 4294967291 and sorts behind 10, yet
// it reads back as -5.
TEST_F(Cues, NegativeValuesAndAbsentStrings) {
  Insert(10);
  ASSERT_EQ(o->InsertCue(-5, 0, nullptr, nullptr, nullptr, 0, 0, 0, 0), S_OK);
  LONG p = 0;
  o->get_cuePosition(&p);
  EXPECT_EQ(p, -5);
  EXPECT_EQ(Num(), 2);  // unsigned order: after every non-negative position
  BSTR s = nullptr;
  o->get_cueLabel(&s);
  EXPECT_EQ(s, nullptr);  // inserted without a label: absent
  o->put_cueLength(-1);
  LONG len = 1;
  o->get_cueLength(&len);
  EXPECT_EQ(len, 0);
  o->put_cuePosition(-3);  // stored as 0, and sorted before the cue at 10
  EXPECT_EQ(Positions(), (std::vector<LONG>{0, 10}));
  // The length of 3 is given explicitly so that the zero character and the "b" reach the object;
  // the label then ends at the zero.
  o->put_cueLabel(vlm::Bstr(std::u16string_view(u"a\0b", 3)).get());
  EXPECT_EQ(Label(), "a");
}

TEST_F(Cues, ManyCuesSortQuickly) {
  // A hostile file may carry a great many cues; sorting must stay cheap.
  for (LONG i = 0; i < 20000; ++i) o->InsertCue(i, 0, nullptr, nullptr, nullptr, 0, 0, 0, 0);
  // The cue at 0 moves to the far end. The cursor stays at number 1 and so shows the cue at
  // position 1, while the moved cue is number 20000.
  o->put_cueNum(1);
  o->put_cuePosition(30000);
  EXPECT_EQ(Num(), 1);
  LONG p = 0;
  o->get_cuePosition(&p);
  EXPECT_EQ(p, 1);
  o->put_cueNum(20000);
  o->get_cuePosition(&p);
  EXPECT_EQ(p, 30000);
}

TEST(CueListSort, StableAcrossManyRunsAndTheCursorKeepsItsPlace) {
  // More cues than one sorted run holds, positions with many ties: equal
  // positions keep their order, as exchanging neighbours would leave them.
  for (uint32_t count : {1u, 2u, 1000u, 70000u, 200003u}) {
    vlm::CCueList list;
    std::vector<std::pair<uint32_t, uint32_t>> expected;  // position, insertion number
    // A fixed seed gives the same positions on each run, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition.
    uint32_t x = 12345;
    for (uint32_t i = 0; i < count; ++i) {
      x = x * 1103515245u + 12345u;
      vlm::CueValues v;
      // Only 5000 positions are possible, so 200003 cues average about 40 to a position and the
      // order among ties is really tested.
      v.position = (x >> 8) % 5000;
      // The length carries the insertion number, which tells cues with equal positions apart after
      // the sort.
      v.length = i;
      // This insert does not sort. The cursor has to move to each new cue so that the list grows
      // in insertion order, the order the reference vector has before its stable sort.
      ASSERT_TRUE(list.InsertAfterCurrent(v));
      expected.push_back({v.position, i});
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // About a third of the way in and within 1..count: 1 for one cue, 334 for 1000 and 66668 for
    // 200003.
    int32_t place = (int32_t)(count / 3 + 1);
    list.SetCurrent(place);
    list.SortByPosition();
    EXPECT_EQ(list.index(), place);
    std::vector<std::pair<uint32_t, uint32_t>> got;
    const vlm::CCuePoint* previous = nullptr;
    int32_t at = 0;
    const vlm::CCuePoint* atCursor = nullptr;
    // The walk follows the forward links and checks each back link on the way, because a sort that
    // relinks records must restore both. The head's back link must be null.
    for (const vlm::CCuePoint* c = list.head(); c; c = c->next) {
      EXPECT_EQ(c->previous, previous);
      previous = c;
      if (++at == place) atCursor = c;
      got.push_back({c->position, c->length});
    }
    EXPECT_EQ(got, expected) << count;
    // The number and the record pointer of the cursor must agree; comparing the number alone would
    // miss a pointer left on the old record.
    EXPECT_EQ(list.current(), atCursor);
    EXPECT_EQ(list.count(), (int32_t)count);
  }
}

TEST(CueListSort, DeletedRecordsAreUsedAgain) {
  vlm::CCueList list;
  for (int round = 0; round < 3; ++round) {
    for (uint32_t i = 0; i < 100; ++i) {
      vlm::CueValues v;
      // Positions run down from 100 to 1, so each new cue sorts in front of the others and the
      // head ends at 1.
      v.position = 100 - i;
      static const OLECHAR kLabel[] = u"label";
      v.label = kLabel;
      v.labelLength = 5;
      ASSERT_TRUE(list.InsertSorted(v));
    }
    EXPECT_EQ(list.count(), 100);
    EXPECT_EQ(list.head()->position, 1u);
    while (list.count() > 0) list.DeleteCurrent();
    EXPECT_EQ(list.head(), nullptr);
  }
  // These values have no label, while the records deleted above all had one. A label or link left
  // over from earlier use would show up in the checks below.
  vlm::CueValues v;
  ASSERT_TRUE(list.InsertAfterCurrent(v));
  // A record handed out again starts empty.
  EXPECT_EQ(list.head()->label.get(), nullptr);
  EXPECT_EQ(list.head()->next, nullptr);
}

}  // namespace
