#include "state/cue_list.h"

#include <new>
#include <algorithm>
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

static CCuePoint* MakeRecord(const CueValues& v) {
  auto* r = new (std::nothrow) CCuePoint;
  if (!r) return nullptr;
  r->position = v.position;
  r->length = v.length;
  r->language = v.language;
  r->country = v.country;
  r->dialect = v.dialect;
  r->codePage = v.codePage;
  if (!CopyString(v.label, v.labelLength, r->label.out()) || !CopyString(v.note, v.noteLength, r->note.out()) ||
      !CopyString(v.text, v.textLength, r->text.out())) {
    delete r;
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
  delete gone;
  if (current_ && !current_->previous) head_ = current_;
  if (!current_) head_ = nullptr;
  --count_;
  if (index_ > count_) index_ = count_;
}

void CCueList::Clear() {
  while (current_) DeleteCurrent();
  head_ = nullptr;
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

void CCueList::SortByPosition() {
  if (count_ < 1) return;
  // The same order as exchanging neighbours until none is out of place (a
  // stable sort of the contents; the links stay), without its quadratic cost
  // on files with many cues.
  std::vector<CCuePoint*> nodes;
  nodes.reserve((size_t)count_);
  bool sorted = true;
  for (CCuePoint* p = head_; p; p = p->next) {
    if (!nodes.empty() && nodes.back()->position > p->position) sorted = false;
    nodes.push_back(p);
  }
  if (!sorted) {
    // Record i receives the contents of record from[i]; each cycle of that
    // permutation moves through one spare record.
    std::vector<uint32_t> from(nodes.size());
    for (uint32_t i = 0; i < from.size(); ++i) from[i] = i;
    std::stable_sort(from.begin(), from.end(),
                     [&](uint32_t a, uint32_t b) { return nodes[a]->position < nodes[b]->position; });
    std::vector<bool> placed(nodes.size(), false);
    CCuePoint spare;
    for (uint32_t start = 0; start < from.size(); ++start) {
      if (placed[start] || from[start] == start) continue;
      SwapContents(&spare, nodes[start]);
      uint32_t j = start;
      for (;;) {
        placed[j] = true;
        uint32_t k = from[j];
        if (k == start) {
          SwapContents(nodes[j], &spare);
          break;
        }
        SwapContents(nodes[j], nodes[k]);
        j = k;
      }
    }
  }
  int32_t place = 1;
  for (CCuePoint* p = head_; p && p != current_; p = p->next) ++place;
  index_ = current_ ? place : 0;
}

}  // namespace vlm
