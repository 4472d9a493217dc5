// The cue points of a RIFF WAVE file: a doubly linked list with a cursor.
// A cue's number is its 1-based place in the list.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "vlm/bstr.h"

namespace vlm {

// The most cue points a reader takes from one file. Cue chunks that hold
// more (or claim more in a sparse file) have the rest left unread: the read
// says so, and no write goes over such a file, so that none is lost.
constexpr uint32_t kMostCuesRead = 1u << 20;

class CCuePoint {
 public:
  CCuePoint() = default;
  ~CCuePoint();
  CCuePoint(const CCuePoint&) = delete;
  CCuePoint& operator=(const CCuePoint&) = delete;

  uint32_t position = 0;
  uint32_t length = 0;
  uint16_t language = 0;
  uint16_t country = 0;
  uint16_t dialect = 0;
  uint16_t codePage = 0;
  Bstr note;  // absent when null
  Bstr label;
  Bstr text;
  CCuePoint* previous = nullptr;
  CCuePoint* next = nullptr;
};

// The values of one cue, as inserted; strings are copied, null stays absent.
struct CueValues {
  uint32_t position = 0;
  uint32_t length = 0;
  const OLECHAR* label = nullptr;
  UINT labelLength = 0;
  const OLECHAR* note = nullptr;
  UINT noteLength = 0;
  const OLECHAR* text = nullptr;
  UINT textLength = 0;
  uint16_t language = 0;
  uint16_t country = 0;
  uint16_t dialect = 0;
  uint16_t codePage = 0;
};

class CCueList {
 public:
  CCueList() = default;
  virtual ~CCueList();
  CCueList(const CCueList&) = delete;
  CCueList& operator=(const CCueList&) = delete;

  void SetCurrent(int32_t n);
  // false when a record or one of its strings cannot be allocated; the
  // list is then unchanged.
  bool InsertAfterCurrent(const CueValues& v);
  // Room for n more cues in one piece, so that a reader that knows how many
  // it inserts allocates once and no more than it needs. False when it
  // cannot be had (the inserts may still succeed one by one).
  bool Reserve(size_t n);
  bool InsertSorted(const CueValues& v);
  void DeleteCurrent();
  void Clear();
  void SortByPosition();
  static void SwapContents(CCuePoint* a, CCuePoint* b);

  CCuePoint* current() const { return current_; }
  CCuePoint* head() const { return head_; }
  int32_t count() const { return count_; }
  int32_t index() const { return index_; }
  // A digest of every cue's values and texts, in order: equal digests mean
  // the host left the list as it was.
  uint64_t Fingerprint() const;

 private:
  CCuePoint* NewRecord();
  // A new block of n records becomes the one records are taken from; false
  // when there is no memory for it.
  bool AddBlock(size_t n);
  CCuePoint* MakeRecord(const CueValues& v);
  void FreeRecord(CCuePoint* r);

  // Records live in blocks the list owns (a record of its own per cue would
  // cost the allocator's overhead on each); deleted ones wait in a free
  // list, linked by `next`, for the next insert.
  std::vector<std::unique_ptr<CCuePoint[]>> blocks_;
  size_t blockSize_ = 0;  // of the last block
  size_t blockUsed_ = 0;  // records of it handed out
  size_t allocated_ = 0;  // records in all blocks
  CCuePoint* free_ = nullptr;
  CCuePoint* current_ = nullptr;
  CCuePoint* head_ = nullptr;
  int32_t count_ = 0;
  int32_t index_ = 0;
};

}  // namespace vlm
