// ID3v1 blocks whose text fields run through every byte value, and the check
// that a write through the object changed only the field the host set.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace vlmtest {

// Title, artist, album and comment (120 bytes) hold the byte values from
// `first` on, wrapping at 256; year "1999", genre 17.
inline Bytes Id3v1ByteRun(int first) {
  Bytes b(128, 0);
  b[0] = 'T', b[1] = 'A', b[2] = 'G';
  int v = first;
  auto run = [&](size_t at, size_t n) {
    for (size_t i = 0; i < n; ++i) b[at + i] = (uint8_t)(v++ & 0xFF);
  };
  run(3, 90);
  b[93] = '1', b[94] = '9', b[95] = '9', b[96] = '9';
  run(97, 30);
  b[127] = 17;
  return b;
}

// The starts that take the text fields through all 256 byte values.
inline const int kByteRunStarts[] = {0, 120, 240};

struct Id3v1Field {
  const char* name;
  size_t at, n;
};
inline const Id3v1Field kId3v1Fields[] = {{"title", 3, 30}, {"artist", 33, 30}, {"album", 63, 30},
                                         {"year", 93, 4},   {"comment", 97, 30}, {"genre", 127, 1}};

// Every field of the two blocks other than `changed` is byte for byte the same.
inline void ExpectOnlyFieldChanged(const Bytes& before, const Bytes& after, const std::string& changed) {
  ASSERT_EQ(before.size(), 128u);
  ASSERT_EQ(after.size(), 128u);
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 3, after.begin()));
  for (const Id3v1Field& f : kId3v1Fields) {
    if (f.name == changed) continue;
    EXPECT_EQ(Bytes(after.begin() + f.at, after.begin() + f.at + f.n), Bytes(before.begin() + f.at, before.begin() + f.at + f.n))
        << f.name << " changed";
  }
}

// A host's edit: one property set through the object, or none.
struct HostEdit {
  const char* field;  // the name in kId3v1Fields, "" for no change
  void (*apply)(ISonometa2*);
};
inline const HostEdit kHostEdits[] = {
    {"", [](ISonometa2*) {}},
    {"title", [](ISonometa2* o) { o->put_infoTitle(B("New title").get()); }},
    {"year", [](ISonometa2* o) { o->put_infoYear(2024); }},
    {"genre", [](ISonometa2* o) { o->put_infoGenre(3); }},
};

}  // namespace vlmtest
