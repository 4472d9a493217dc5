// The room every writer leaves behind the tags when it rewrites a file, so
// that the next change of a few fields is written in place: a tenth of the
// bytes the room follows, at least the format's least, at most 64 KiB.
#pragma once
#include <algorithm>
#include <cstdint>

namespace vlm {

// The least room of most formats.
inline constexpr uint64_t kLeastPadding = 1024;
// An ID3v2 tag has always been written with 966 bytes of padding.
inline constexpr uint64_t kLeastId3v2Padding = 966;
// A FLAC file gets the 4 KiB the reference encoder leaves.
inline constexpr uint64_t kLeastFlacPadding = 4096;
// Enough for a few fields more whatever the tags hold already.
inline constexpr uint64_t kMostPadding = 64 * 1024;

inline uint64_t GrowthPadding(uint64_t written, uint64_t least = kLeastPadding) {
  return std::clamp<uint64_t>(written / 10, least, kMostPadding);
}

}  // namespace vlm
