// The chapters of an MP4 file, from either of the two places writers put
// them: the Nero chapter list (moov/udta/chpl, start times in units of 100 ns)
// and the QuickTime chapter track (a text track the audio track names in
// tref/chap, one sample per chapter: a 16-bit length and the title).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mp4/mp4_box.h"

namespace vlm {

struct Mp4Chapter {
  uint64_t start = 0;  // in units of the list's time scale
  std::string title;   // UTF-8
};

struct Mp4Chapters {
  uint64_t timescale = 0;
  std::vector<Mp4Chapter> chapters;
};

// The most chapters read from either place.
constexpr size_t kMaxChapters = 4096;

// The Nero list under moov/udta; empty when there is none.
Mp4Chapters ReadNeroChapters(const ByteSource& bytes, const Mp4Box& moov);
// The samples of the first of the tracks that is a text track; empty when none is.
Mp4Chapters ReadTrackChapters(const ByteSource& bytes, const Mp4Box& moov, const std::vector<uint32_t>& trackIds);

}  // namespace vlm
