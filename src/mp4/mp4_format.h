// MP4 audio (M4A, M4B, and the audio track of any ISO base media file): the
// entry points of the format table and the queries.
#pragma once
#include <string>

#include "state/format_descriptor.h"
#include "vlm/byte_source.h"

namespace vlm {

// The WAVE format tags of the codecs an MP4 file carries.
constexpr LONG kAacFormatTag = 0x00FF;
constexpr LONG kHeAacFormatTag = 0x1610;
constexpr LONG kAlacFormatTag = 0x6C61;

void ReadMp4File(AudioState& state, const ByteSource& file, const FileName& name);
WriteOutcome WriteMp4File(AudioState& state, const FileName& name, WriteTarget& target);
// 1 when the file begins with an ftyp box, or with a movie or media box, 0 otherwise.
int ProbeMp4File(const ByteSource& file);

// The reader on any bytes; false when they are not an MP4 file with a movie box.
bool ReadMp4Metadata(AudioState& state, const ByteSource& bytes);
bool BeginsMp4File(const ByteSource& bytes);

extern const FormatDescriptor kMp4Format;

}  // namespace vlm
