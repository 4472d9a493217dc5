#include "mpeg/mpeg_format.h"

#include <algorithm>

#include "common/saturated_figures.h"
#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_description.h"
#include "vlm/muldiv.h"

namespace vlm {

namespace {

void FillInformation(AudioState& state, const CMp3Info& info) {
  state.Frequency = info.frequency;
  state.Channels = info.channelMode == 3 ? 2 : info.channelMode;
  state.BitsPerSample = 16;
  state.FormatTag = 0;
  // In 64 bits, held to the field's range once the figures are made.
  const uint64_t perFrame = (info.version == 2 || info.version == 3) ? 576u : 1152u;
  // The walk's or the information frame's count when there is one, else the estimate.
  const int64_t exactFrames = info.ExactFrames();
  uint64_t samples = (uint64_t)std::max<int64_t>(exactFrames >= 0 ? exactFrames : info.frameCount, 0) * perFrame;
  if (exactFrames >= 0) {
    // The gapless length: the encoder's delay and padding are not played.
    // The padding is in the last frame the encoder wrote, so a stream cut
    // short of the header's count has none left.
    const InfoFrame& frame = info.infoFrame;
    const bool endsWhereWritten = frame.frames < 0 || exactFrames >= frame.frames;
    const uint64_t gap = (uint64_t)frame.encoderDelay + (endsWhereWritten ? (uint64_t)frame.encoderPadding : 0u);
    samples = samples > gap ? samples - gap : 0;
  }
  state.Samples = SaturatedLong(samples);
  state.Duration = state.Frequency > 0 ? DurationMs(samples, (uint32_t)state.Frequency)
                                       : MulDiv(1000, state.Samples, state.Frequency);
  state.Bitrate = info.avgBitrate * 1000;
  state.SetFormatString(DescribeMpegStream(info));
}

}  // namespace

void ReadMpegFile(AudioState& state, const ByteSource& file, const FileName&) {
  CMp3Info info;
  if (info.Analyse(file, state.mp3TagInfoVersion, state.mp3FastAnalysis != 0, state) == MpegReadResult::Read)
    FillInformation(state, info);
  // The length the analysis saw (the caller measured it before, without opening the file again).
  if (info.fileSize > 0) state.Size = SaturatedLong((uint64_t)info.fileSize);
}

WriteOutcome WriteMpegFile(AudioState& state, const FileName&, WriteTarget& target) {
  return CMp3Info().WriteTags(target, state.mp3TagInfoVersion, state);
}

namespace {
const char* const kMpegExtensions[] = {".mp3", ".mp2", ".mp1", ".mpeg", ".mpg", nullptr};
}  // namespace

const FormatDescriptor kMpegFormat = {
    .type = TYPE_MPEG,
    .typeName = "TYPE_MPEG",
    .name = "MPEG audio",
    .article = "an",
    .extensions = kMpegExtensions,
    .probe = ProbeMPEGFile,
    .read = ReadMpegFile,
    .write = WriteMpegFile,
    .infoSupported = true,
    .cuesWritable = false,
};

}  // namespace vlm
