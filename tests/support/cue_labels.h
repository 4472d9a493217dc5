// The cue points an object holds, as positions and labels, for tests that
// compare them with a list.
#pragma once
#include <string>
#include <vector>

#include "support/test_support.h"
#include "vlmsonometa2/sonometa2.h"

namespace vlmtest {

struct CueLabel {
  LONG position;
  std::string label;
  bool operator==(const CueLabel&) const = default;
};

inline std::vector<CueLabel> CueLabelsOf(ISonometa2* o) {
  std::vector<CueLabel> cues;
  LONG count = 0;
  o->get_cueCount(&count);
  for (LONG i = 1; i <= count; ++i) {
    o->put_cueNum(i);
    CueLabel c;
    o->get_cuePosition(&c.position);
    BSTR label = nullptr;
    o->get_cueLabel(&label);
    c.label = Take(label);
    cues.push_back(c);
  }
  return cues;
}

}  // namespace vlmtest
