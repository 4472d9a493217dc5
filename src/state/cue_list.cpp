#include "state/cue_list.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace vlm {

CCuePoint::~CCuePoint() = default;

CCueList::~CCueList() { Clear(); }

uint64_t CCueList::Fingerprint() const {
  uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
  for (const CCuePoint* p = head_; p; p = p->next) {
    for (uint64_t v : {(uint64_t)p->position, (uint64_t)p->length, (uint64_t)p->language, (uint64_t)p->country,
                       (uint64_t)p->dialect, (uint64_t)p->codePage})
      add(v);
    for (BSTR s : {p->note.get(), p->label.get(), p->text.get()}) {
      // An absent text differs from an empty one.
      add(s ? SysStringLen(s) + 1ull : 0ull);
      for (UINT i = 0; s && i < SysStringLen(s); ++i) add(s[i]);
    }
  }
  return h;
}

void CCueList::SetCurrent(int32_t n) {
  if (!head_) return;
  if (n > count_) n = count_;
  if (n < 1) n = 1;
  // From the cursor when it is nearer than the head: a host that lists the
  // cues one after the other then costs one step each, not a walk from the
  // head (quadratic on files with many cues).
  CCuePoint* p = head_;
  int32_t i = 1;
  if (current_ && index_ >= 1 && (n >= index_ ? n - index_ : index_ - n) < n - 1) {
    p = current_;
    i = index_;
  }
  for (; i < n && p->next; ++i) p = p->next;
  for (; i > n && p->previous; --i) p = p->previous;
  current_ = p;
  index_ = n;
}

static bool CopyString(const OLECHAR* s, UINT len, BSTR* out) {
  *out = nullptr;
  if (!s) return true;
  *out = SysAllocStringLen(s, len);
  return *out != nullptr;
}

bool CCueList::Reserve(size_t n) {
  size_t spare = blockSize_ - blockUsed_;
  for (CCuePoint* f = free_; f && spare < n; f = f->next) ++spare;
  return spare >= n || AddBlock(n);
}

bool CCueList::AddBlock(size_t n) {
  std::unique_ptr<CCuePoint[]> block(new (std::nothrow) CCuePoint[n]);
  if (!block) return false;
  blocks_.push_back(std::move(block));
  blockSize_ = n;
  blockUsed_ = 0;
  allocated_ += n;
  return true;
}

CCuePoint* CCueList::NewRecord() {
  if (free_) {
    CCuePoint* r = free_;
    free_ = r->next;
    r->next = nullptr;
    return r;
  }
  if (blockUsed_ == blockSize_) {
    // Blocks grow with the list, so a few cues take little room and many
    // take few blocks.
    if (!AddBlock(std::clamp<size_t>(allocated_, 8, 4096))) return nullptr;
  }
  return &blocks_.back()[blockUsed_++];
}

void CCueList::FreeRecord(CCuePoint* r) {
  r->position = r->length = 0;
  r->language = r->country = r->dialect = r->codePage = 0;
  r->note = Bstr();
  r->label = Bstr();
  r->text = Bstr();
  r->previous = nullptr;
  r->next = free_;
  free_ = r;
}

CCuePoint* CCueList::MakeRecord(const CueValues& v) {
  CCuePoint* r = NewRecord();
  if (!r) return nullptr;
  r->position = v.position;
  r->length = v.length;
  r->language = v.language;
  r->country = v.country;
  r->dialect = v.dialect;
  r->codePage = v.codePage;
  if (!CopyString(v.label, v.labelLength, r->label.out()) || !CopyString(v.note, v.noteLength, r->note.out()) ||
      !CopyString(v.text, v.textLength, r->text.out())) {
    FreeRecord(r);
    return nullptr;
  }
  return r;
}

bool CCueList::InsertAfterCurrent(const CueValues& v) {
  CCuePoint* r = MakeRecord(v);
  if (!r) return false;
  if (!current_) {
    head_ = current_ = r;
    index_ = 1;
    count_ = 1;
    return true;
  }
  r->previous = current_;
  r->next = current_->next;
  if (current_->next) current_->next->previous = r;
  current_->next = r;
  current_ = r;
  ++index_;
  ++count_;
  return true;
}

bool CCueList::InsertSorted(const CueValues& v) {
  if (!head_) return InsertAfterCurrent(v);
  if (v.position < head_->position) {
    CCuePoint* r = MakeRecord(v);
    if (!r) return false;
    r->next = head_;
    head_->previous = r;
    head_ = current_ = r;
    index_ = 1;
    ++count_;
    return true;
  }
  CCuePoint* p = head_;
  int32_t place = 1;
  while (p->next && p->next->position < v.position) {
    p = p->next;
    ++place;
  }
  current_ = p;
  index_ = place;
  return InsertAfterCurrent(v);
}

void CCueList::DeleteCurrent() {
  if (!current_) return;
  CCuePoint* gone = current_;
  if (gone->previous) gone->previous->next = gone->next;
  if (gone->next) gone->next->previous = gone->previous;
  current_ = gone->next ? gone->next : gone->previous;
  if (head_ == gone) head_ = gone->next;
  FreeRecord(gone);
  if (current_ && !current_->previous) head_ = current_;
  if (!current_) head_ = nullptr;
  --count_;
  if (index_ > count_) index_ = count_;
}

void CCueList::Clear() {
  blocks_.clear();
  blockSize_ = blockUsed_ = allocated_ = 0;
  free_ = current_ = head_ = nullptr;
  count_ = 0;
  index_ = 0;
}

void CCueList::SwapContents(CCuePoint* a, CCuePoint* b) {
  std::swap(a->position, b->position);
  std::swap(a->length, b->length);
  std::swap(a->language, b->language);
  std::swap(a->country, b->country);
  std::swap(a->dialect, b->dialect);
  std::swap(a->codePage, b->codePage);
  std::swap(a->note, b->note);
  std::swap(a->label, b->label);
  std::swap(a->text, b->text);
}

namespace {

bool ByPosition(const CCuePoint* a, const CCuePoint* b) { return a->position < b->position; }

// The list from `head` sorted by position, stably, through its links: runs
// of kRun records sorted in an array of their pointers (512 KiB at most),
// then merged in pairs of runs doubling in length. A pointer per record
// would cost more than a tenth of the list again; this way a million cues
// take four passes over the list.
CCuePoint* SortedLinks(CCuePoint* head) {
  constexpr size_t kRun = 1 << 16;
  std::vector<CCuePoint*> run;
  run.reserve(kRun);
  CCuePoint* list = nullptr;
  CCuePoint* tail = nullptr;
  for (CCuePoint* p = head; p;) {
    run.clear();
    for (; p && run.size() < kRun; p = p->next) run.push_back(p);
    std::stable_sort(run.begin(), run.end(), ByPosition);
    for (CCuePoint* e : run) {
      (tail ? tail->next : list) = e;
      e->previous = tail;
      tail = e;
    }
  }
  tail->next = nullptr;
  for (size_t length = kRun;; length *= 2) {
    CCuePoint* p = list;
    tail = nullptr;
    list = nullptr;
    size_t merges = 0;
    while (p) {
      ++merges;
      CCuePoint* q = p;
      size_t pLeft = 0;
      while (pLeft < length && q) {
        ++pLeft;
        q = q->next;
      }
      size_t qLeft = length;
      while (pLeft > 0 || (qLeft > 0 && q)) {
        CCuePoint* e;
        // Equal positions keep their order: the earlier run goes first.
        if (pLeft > 0 && (qLeft == 0 || !q || p->position <= q->position)) {
          e = p;
          p = p->next;
          --pLeft;
        } else {
          e = q;
          q = q->next;
          --qLeft;
        }
        (tail ? tail->next : list) = e;
        e->previous = tail;
        tail = e;
      }
      p = q;
    }
    tail->next = nullptr;
    if (merges <= 1) return list;
  }
}

}  // namespace

void CCueList::SortByPosition() {
  if (count_ < 1) return;
  bool sorted = true;
  for (CCuePoint* p = head_; p->next && sorted; p = p->next) sorted = p->position <= p->next->position;
  if (!sorted) head_ = SortedLinks(head_);
  // The cursor keeps its place in the list; the cue it pointed at may have moved.
  if (!current_) {
    index_ = 0;
    return;
  }
  int32_t keep = index_;
  current_ = nullptr;
  SetCurrent(keep);
}

}  // namespace vlm
