// Synthetic MPEG audio for the tests: runs of frames of a given header, tag
// blocks, and files made of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace mpegtest {

using vlmtest::Bytes;

// Headers of the examples used throughout.
constexpr uint32_t kMpeg1L3_128 = 0xFFFB9064;   // 44100 Hz joint stereo, 417 bytes
constexpr uint32_t kMpeg2L3_80 = 0xFFF390C4;    // 22050 Hz mono, 261 bytes
constexpr uint32_t kMpeg25L3_80 = 0xFFE390C4;   // 11025 Hz mono, 522 bytes
constexpr uint32_t kMpeg1L2_160 = 0xFFFD9004;   // 44100 Hz stereo, 522 bytes
constexpr uint32_t kMpeg1L1_288 = 0xFFFF9064;   // layer I

// The header with another bit-rate index.
uint32_t WithRateIndex(uint32_t header, int index);

// The length of a frame of this header as the standard counts it for the
// search: 144000 * kbit/s / Hz, halved below MPEG-1, plus the padding bit.
int FrameLength(uint32_t header);

// One frame: the header, then zero bytes up to its length.
Bytes Frame(uint32_t header);
// Frames of one header until the run holds at least `bytes` bytes, cut to exactly that.
Bytes FramesFilling(uint32_t header, size_t bytes);
// `count` whole frames.
Bytes Frames(uint32_t header, int count);

// An ID3v2.3 tag of `total` bytes with no frames (zero padding).
Bytes EmptyId3v2(size_t total, int major = 3);
// The 128 bytes of an ID3v1.1 tag.
Bytes Id3v1(const std::string& title, const std::string& artist, const std::string& album,
            const std::string& year, const std::string& comment, int track, int genre);

// An ID3v2.3 frame: ID, big-endian body size, no flags, body.
Bytes Id3v2Frame(const std::string& id, const Bytes& body);
// A frame in the layout of a major version: 2.2's three-byte ID and size,
// 2.3's big-endian size, 2.4's 7-bit digits (or, as some writers do, a plain
// size), with the flags of 2.3 and 2.4.
Bytes Id3v2FrameOf(int major, const std::string& id, const Bytes& body, uint16_t flags = 0, bool plainSize = false);
// A tag of the given major version holding the frames and zero padding.
Bytes Id3v2Tag(const Bytes& frames, size_t padding, int major = 3);
// Text bytes: 8-bit (no terminator) or UTF-16LE with a byte order mark.
Bytes Latin(const std::string& text);
Bytes Utf16(const std::u16string& text);

Bytes Join(std::initializer_list<Bytes> parts);

}  // namespace mpegtest
