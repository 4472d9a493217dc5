// The frame walk: from the first frame to the end of the audio, one frame
// header at a time, for exact bit-rate statistics.
#include <cstring>

#include "mpeg/bitrate_tally.h"
#include "mpeg/file_window.h"
#include "mpeg/frame_header.h"
#include "mpeg/frame_steps.h"
#include "mpeg/mp3_info.h"
#include "vlm/trace.h"

namespace vlm {

namespace {

constexpr int kMaxFrameLength = 2048;
constexpr int kMaxResyncSteps = 100000;

constexpr auto kSteps = MakeFrameSteps(kMaxFrameLength);

// A run ends on any input because each of its steps moves on.
constexpr bool EveryRunStepMovesOn() {
  for (const FrameStep& step : kSteps)
    if (step.inRun && step.length == 0) return false;
  return true;
}
static_assert(EveryRunStepMovesOn());

// The header bits that the frames of a run share with its first: sync,
// version, layer, frequency and emphasis. A frame that has them is of the
// counted layer and frequency when the first is, and valid when its step
// entry is in a run, so one mask and one table look-up decide it. With its
// sync bits set it is never the "TAG" of an ID3v1 tag either.
constexpr uint32_t kRunBits = 0xFFE00000u | (3u << 19) | (3u << 17) | (3u << 10) | 3u;

// What a run looks at in one view of the window: large enough that going on
// to the next view is rare, small enough that the window, sliding on for it,
// keeps little it has already passed.
constexpr size_t kRunSpan = 8 << 10;

// The common case, frame after counted frame inside the window: from `at`,
// whose header is `header` and already tallied, tally every next frame that
// follows at its step, is valid and shares the run's bits. Returns where the
// last frame tallied starts, with `header` set to it, for the general step to
// go on from (to another layer or frequency, a resync, a tag, the window's
// end). Each frame taken here is exactly what the general step would have
// done with it.
int64_t TallyRun(FileWindow& file, int64_t at, CFrameHeader& header, int layer, int frequency,
                 BitrateTally& tally) {
  const FrameStep& first = kSteps[FrameStepIndex(header.word())];
  if (!header.IsValid() || !first.inRun || header.GetLayer() != layer || header.GetFrequency() != frequency)
    return at;
  const uint32_t runBits = header.word() & kRunBits;
  size_t length = first.length;
  while (true) {
    const uint8_t* bytes = nullptr;
    const size_t held = file.View(at, kRunSpan, bytes);
    if (held < 4) return at;
    const size_t last = held - 4;  // the last offset that holds a whole header
    size_t pos = 0, before = 0, next;
    while ((next = pos + length) <= last) {
      const uint32_t word = LoadBE32(bytes + next);
      if ((word & kRunBits) != runBits) break;
      const FrameStep& step = kSteps[FrameStepIndex(word)];
      if (!step.inRun) break;
      tally.Count(step.rateSlot);
      before = pos;
      pos = next;
      length = step.length;
    }
    if (pos == 0) return at;
    // The two latest are the frames at `before` and `pos`: read back once
    // here rather than carried through every frame.
    auto slotAt = [&](size_t offset) { return kSteps[FrameStepIndex(LoadBE32(bytes + offset))].rateSlot; };
    tally.SetLatest(slotAt(before), slotAt(pos));
    header.SetHeader(bytes + pos);
    at += (int64_t)pos;
    // Only a run that reached the end of a whole view goes on in the next.
    if (next <= last || held < kRunSpan) return at;
  }
}

}  // namespace

void CMp3Info::WalkFrames(const ByteSource& bytes) {
  if (firstFramePos < 0) return;
  FileWindow file(bytes);
  WalkFrames(file);
}

void CMp3Info::WalkFrames(FileWindow& file) {
  if (firstFramePos < 0 || !file.ok()) return;
  ReadInfoFrame(file);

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
    q = TallyRun(file, q, header, layer, frequency, tally);
    int e = kSteps[FrameStepIndex(header.word())].length;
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
    if (got == 4 && !valid)
      VLM_TRACE("mpeg: the frame walk loses sync up to %lld; the rates are the frames' before", (long long)q);
    if (got < 4 || !valid) break;
  }
  // An information frame where the walk began was counted, but holds no audio.
  const int64_t counted = (int64_t)tally.Counted();
  if (counted > 0) walkedFrames = counted - (infoFrame.present && infoFramePos == firstFramePos ? 1 : 0);
  tally.Finish(minBitrate, maxBitrate, avgBitrate);
}

}  // namespace vlm
