// Reading the component's tag fields in the MPEG tests.
#pragma once
#include <string>

#include "support/test_support.h"

namespace mpegtest {

// A text property as UTF-8 ("<null>" for a null string).
inline std::string Text(ISonometa2* o, HRESULT (ISonometa2::*get)(BSTR*)) {
  BSTR s = nullptr;
  (o->*get)(&s);
  return vlmtest::Take(s);
}

struct TagNumbers {
  SHORT genre = -1;
  SHORT track = -1;
  LONG year = -1;
  bool operator==(const TagNumbers&) const = default;
};

inline TagNumbers Numbers(ISonometa2* o) {
  TagNumbers n;
  o->get_infoGenre(&n.genre);
  o->get_infoTrack(&n.track);
  o->get_infoYear(&n.year);
  return n;
}

inline std::ostream& operator<<(std::ostream& os, const TagNumbers& n) {
  return os << "genre " << n.genre << ", track " << n.track << ", year " << n.year;
}

}  // namespace mpegtest
