// The frame walk: from the first frame to the end of the audio, one frame
// header at a time, for exact bit-rate statistics.
#include <array>
#include <cstring>

#include "mpeg/file_window.h"
#include "mpeg/frame_header.h"
#include "mpeg/mp3_info.h"

namespace vlm {

namespace {

constexpr int kMaxFrameLength = 2048;
constexpr int kMaxResyncSteps = 100000;

// The step from a frame's header to the next header, by the header bits that
// decide it (padding, frequency, bit rate, layer and version: bits 9 to 20),
// so that the walk divides nothing per frame. Made from the same rules as
// every other frame length.
int FrameStep(uint32_t word) {
  static const std::array<int16_t, 4096> kSteps = [] {
    std::array<int16_t, 4096> steps{};
    CFrameHeader h;
    for (uint32_t i = 0; i < steps.size(); ++i) {
      const uint32_t w = 0xFFE00000u | (i << 9);
      const uint8_t bytes[4] = {(uint8_t)(w >> 24), (uint8_t)(w >> 16), (uint8_t)(w >> 8), (uint8_t)w};
      h.SetHeader(bytes);
      steps[i] = (int16_t)(NominalFrameLength(h.GetBitrate(), h.GetFrequency(), h.GetVersion()) + h.GetPadding());
    }
    return steps;
  }();
  return kSteps[(word >> 9) & 0xFFF];
}

// Minimum, maximum and mean of the counted frames but the last two, which
// may belong to a cut-off end or a trailing tag. Only the two latest rates
// are held back, so memory does not grow with the file.
class BitrateTally {
 public:
  void Add(int rate) {
    if (held_ == 2) Count(pending_[0]);
    if (held_ == 2) pending_[0] = pending_[1];
    else ++held_;
    pending_[held_ - 1] = rate;
  }
  // Fills min, max and the mean rounded half up; false when nothing was counted.
  bool Finish(int32_t& minimum, int32_t& maximum, int32_t& mean) {
    // With at most two frames in all, they are all there is.
    if (count_ == 0)
      for (int i = 0; i < held_; ++i) Count(pending_[i]);
    if (count_ == 0) return false;
    minimum = min_;
    maximum = max_;
    mean = (int32_t)((2 * sum_ + count_) / (2 * count_));
    return true;
  }

 private:
  void Count(int rate) {
    if (count_ == 0 || rate < min_) min_ = rate;
    if (count_ == 0 || rate > max_) max_ = rate;
    sum_ += rate;
    ++count_;
  }

  int pending_[2] = {};
  int held_ = 0;
  int64_t count_ = 0;
  int64_t sum_ = 0;
  int min_ = 0, max_ = 0;
};

}  // namespace

void CMp3Info::WalkFrames(const std::string& path) {
  if (firstFramePos < 0) return;
  FileWindow file(path);
  WalkFrames(file);
}

void CMp3Info::WalkFrames(FileWindow& file) {
  if (firstFramePos < 0 || !file.ok()) return;

  CFrameHeader header;
  const uint8_t* bytes = nullptr;
  size_t got = 0;
  // The four bytes at `at` as the header; false when they are not all there
  // or are no valid header. The bytes are looked at where the window holds them.
  auto validHeaderAt = [&](int64_t at) {
    got = file.View(at, 4, bytes);
    if (got < 4) return false;
    header.SetHeader(bytes);
    return header.IsValid() != 0;
  };
  int64_t q = firstFramePos;
  validHeaderAt(q);
  if (got < 4) return;
  BitrateTally tally;
  while (true) {
    if (header.GetLayer() == layer && header.GetFrequency() == frequency) tally.Add(header.GetBitrate());
    int e = FrameStep(header.word());
    q += e;
    got = file.View(q, 4, bytes);
    if (got < 4) break;
    if (std::memcmp(bytes, "TAG", 3) == 0) break;  // an ID3v1 tag follows the audio
    header.SetHeader(bytes);
    bool valid = header.IsValid();
    if (!valid || e > kMaxFrameLength) {
      q -= e / 2;
      valid = validHeaderAt(q);
      for (int steps = 0; got == 4 && !valid;) {
        if (++steps > kMaxResyncSteps) break;
        valid = validHeaderAt(++q);
      }
    }
    if (got < 4 || !valid) break;
  }
  tally.Finish(minBitrate, maxBitrate, avgBitrate);
}

}  // namespace vlm
