// Stream version 8: the packets before the audio give the figures; damaged
// packets end the read with what was found, and no false stream is taken.
#include <gtest/gtest.h>

#include "musepack/mpc_builders.h"
#include "musepack/mpc_sv8_stream.h"

using namespace mpctest;
using vlmtest::TempDir;

namespace {

// A set top bit says that another group follows. 0x81 0x00 is 1 * 128 + 0, and 0x8D 0xBA 0x54 is
// 13 * 16384 + 58 * 128 + 84 = 220500; the 0xFF behind it must not be taken. Nine groups hold 63
// bits, and that is the limit.
TEST(Sv8Size, GroupsOfSevenBitsMostSignificantFirst) {
  struct Case {
    Bytes bytes;
    int taken;
    uint64_t value;
  } cases[] = {
      {{0x05}, 1, 5},
      {{0x81, 0x00}, 2, 128},
      {{0x8D, 0xBA, 0x54, 0xFF}, 3, 220500},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 9, 0x7FFFFFFFFFFFFFFFull},
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 0, 0},  // a tenth group
      {{0x80}, 0, 0},                                                      // the bytes end first
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    uint64_t value = 0;
    EXPECT_EQ(vlm::DecodeSv8Size(c.bytes, value), c.taken) << c.value;
    // A return of 0 means that no size was read, and then nothing is asked of the value.
    if (c.taken) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(Sv8Crc, IsTheCrcOfZlib) {
  const std::string check = "123456789";
  // 0xCBF43926 is the well-known check value of CRC-32 for the digits 1 to 9.
  EXPECT_EQ(vlm::Sv8Crc32(std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size())), 0xCBF43926u);
}

// The directory lasts only for this call, so the result must hold all a test needs. A test that
// asks about the file again has to write it itself.
Reported ReadBytes(const Bytes& file) {
  TempDir dir;
  std::string path = dir.File("s.mpc");
  vlmtest::WriteFile(path, file);
  return ReadThroughObject(path);
}

// Header packets, 1002 bytes of audio in two packets, the seek table and the
// stream end, as mpcenc lays them out.
std::vector<Packet> Layout(const Sv8Header& h, uint8_t profile = 80) {
  // The offset 0 is a placeholder, because the true one depends on the length of the packet that
  // holds it.
  std::vector<Packet> p = {StreamHeader(h), ReplayGain(), EncoderInfo(profile), SeekTableOffset(0),
                           AudioPacket(497), AudioPacket(497), SeekTable(), StreamEnd()};
  // The seek table stands behind the header packets and the audio.
  Bytes head = Sv8File({p[0], p[1], p[2]});
  Bytes withOffset = Sv8File({p[0], p[1], p[2], p[3]});
  // The offset counts from the start of its own packet, so it is that packet's length plus the
  // audio behind it. The difference of the two files is the length, since magic and earlier
  // packets cancel out. This needs the packet to be as long with offset 0 as with the final one.
  // An audio packet of 497 bytes adds two for the key and two for the size, and 2 * 501 is 1002.
  p[3] = SeekTableOffset(withOffset.size() - head.size() + 1002);
  return p;
}

// The profile is given in eighths: 80 / 8 is 10, standard, and 104 / 8 is 13, which has no name.
// Samples are counted per channel here, unlike in SV7, so six channels at 37800 Hz still report
// 37800 for one second. The 1002 audio bytes make 8016 bits, hence 8 Kbps over one second and 4
// over two. Silence is taken off the samples, 45252 - 1152 = 44100, and the result stops at 0.
TEST(Sv8Reader, FiguresOfTheStreamHeader) {
  struct Case {
    const char* name;
    Sv8Header header;
    uint8_t profile;
    LONG frequency, channels, samples, duration, bitrate;
    const char* description;
  } cases[] = {
      {"stereo 44.1 kHz", {}, 80, 44100, 2, 44100, 1000, 8, "MPEG Plus SV-8 standard 44,100 kHz; 44100; 8 Kbps; VBR"},
      {"mono 48 kHz", {.samples = 96000, .rateIndex = 1, .channels = 1}, 72, 48000, 1, 96000, 2000, 4,
       "MPEG Plus SV-8 radio 48,000 kHz; 48000; 4 Kbps; VBR"},
      {"beginning silence", {.samples = 45252, .silence = 1152}, 96, 44100, 2, 44100, 1000, 8,
       "MPEG Plus SV-8 insane 44,100 kHz; 44100; 8 Kbps; VBR"},
      {"37.8 kHz, six channels", {.samples = 37800, .rateIndex = 2, .channels = 6}, 64, 37800, 6, 37800, 1000, 8,
       "MPEG Plus SV-8 thumb 37,800 kHz; 37800; 8 Kbps; VBR"},
      {"32 kHz, a profile beyond insane", {.samples = 64000, .rateIndex = 3}, 104, 32000, 2, 64000, 2000, 4,
       "MPEG Plus SV-8 n.a. 32,000 kHz; 32000; 4 Kbps; VBR"},
      // The CRC is checked, but a mismatch is no reason to refuse the stream.
      {"CRC mismatch", {.badCrc = true}, 80, 44100, 2, 44100, 1000, 8,
       "MPEG Plus SV-8 standard 44,100 kHz; 44100; 8 Kbps; VBR"},
      {"silence longer than the stream", {.samples = 10, .silence = 20}, 80, 44100, 2, 0, 0, 0,
       "MPEG Plus SV-8 standard 44,100 kHz; 44100; 0 Kbps; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = Sv8File(Layout(c.header, c.profile));
    Reported r = ReadBytes(file);
    EXPECT_EQ(r.type, TYPE_MPC);
    EXPECT_EQ(r.frequency, c.frequency);
    EXPECT_EQ(r.channels, c.channels);
    EXPECT_EQ(r.samples, c.samples);
    EXPECT_EQ(r.duration, c.duration);
    EXPECT_EQ(r.bitrate, c.bitrate);
    EXPECT_EQ(r.size, (LONG)file.size());
    EXPECT_EQ(r.bitsPerSample, 16);
    EXPECT_EQ(r.formatString, c.description);
  }
}

// Where the audio ends: at the seek table the header points at, else before
// the closing stream end packet, else at the end of the stream.
TEST(Sv8Reader, AudioBytesMakeTheBitRate) {
  // The short stream makes the rate sensitive to the bytes counted. 1002 bytes over 100 ms are
  // 80.16 Kbps, and one packet of 997 + 4 bytes gives 80.08. Without an end packet both audio
  // packets count, 1001 + 251 = 1252 bytes, which makes 100.
  const Sv8Header h{.samples = 4410};  // 100 ms
  struct Case {
    const char* name;
    std::vector<Packet> packets;
    LONG bitrate;
  } cases[] = {
      {"seek table behind the audio", Layout(h), 80},
      {"stream end, no seek table", {StreamHeader(h), AudioPacket(997), StreamEnd()}, 80},
      {"neither", {StreamHeader(h), AudioPacket(997), AudioPacket(247)}, 100},
      {"no audio packet", {StreamHeader(h), StreamEnd()}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadBytes(Sv8File(c.packets)).bitrate, c.bitrate);
  }
}

TEST(Sv8Reader, DamagedPacketsEndTheReadWithWhatWasFound) {
  const Sv8Header h{};
  Packet longSize = ReplayGain();
  // Ten groups are one more than the decoder takes, so the read ends here. The encoder information
  // behind this packet is not reached and the profile stays "n.a.".
  longSize.sizeBytes = 10;
  Bytes pastTheEnd = Sv8File({StreamHeader(h), EncoderInfo(80)});
  // The size decodes to 15 * 16384 + 127 * 128 + 127 = 262143, while about 100 bytes follow. The
  // packet is put in by hand because its size must not match its content.
  Bytes ap = {'A', 'P', 0x8F, 0xFF, 0x7F};  // far more bytes than follow
  pastTheEnd.insert(pastTheEnd.end(), ap.begin(), ap.end());
  pastTheEnd.resize(pastTheEnd.size() + 100, 0x11);
  // The small second letter makes this no packet key. The audio packet behind it is therefore not
  // found, and the rate is 0.
  Bytes lowercase = Sv8File({StreamHeader(h), {"Ei", {1, 2, 3, 4}}, AudioPacket(100)});
  struct Case {
    const char* name;
    Bytes file;
    const char* description;
  } cases[] = {
      {"a size of ten groups", Sv8File({StreamHeader(h), longSize, EncoderInfo(80), AudioPacket(500)}),
       "MPEG Plus SV-8 n.a. 44,100 kHz; 44100; 0 Kbps; VBR"},
      {"a packet past the end", pastTheEnd, "MPEG Plus SV-8 standard 44,100 kHz; 44100; 0 Kbps; VBR"},
      {"a key that is not two capitals", lowercase, "MPEG Plus SV-8 n.a. 44,100 kHz; 44100; 0 Kbps; VBR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reported r = ReadBytes(c.file);
    EXPECT_EQ(r.type, TYPE_MPC);
    EXPECT_EQ(r.samples, 44100);
    // "VBR" appears in spite of 0 Kbps because the header gave a length. It is missing when there
    // are no samples at all, as with silence longer than the stream.
    EXPECT_EQ(r.formatString, c.description);
  }
}

TEST(Sv8Reader, NoUsableStreamHeaderIsNoMusepackFile) {
  Packet shortHeader = StreamHeader({});
  // Six bytes are too few for all the fields of a stream header, so it has to be refused as a
  // whole rather than used in part.
  shortHeader.payload.resize(6);
  Packet hugeHeader{"SH", Bytes(2, 0), 1};
  hugeHeader.payload = Sv8Size(1ull << 40);
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"audio before the header", Sv8File({AudioPacket(100), StreamHeader({})})},
      {"version 7 inside MPCK", Sv8File({StreamHeader({.version = 7}), AudioPacket(100)})},
      {"rate index 4", Sv8File({StreamHeader({.rateIndex = 4}), AudioPacket(100)})},
      {"header cut short", Sv8File({shortHeader, AudioPacket(100)})},
      {"header larger than the file", Sv8File({{"SH", Sv8Size(1ull << 40)}})},
      {"only the magic", Sv8File({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is written here and not through ReadBytes, because IsMPCFile has to look at it
    // after the read.
    TempDir dir;
    std::string path = dir.File("s.mpc");
    vlmtest::WriteFile(path, c.file);
    Reported r = ReadThroughObject(path);
    EXPECT_EQ(r.type, TYPE_NONE);
    EXPECT_EQ(r.size, 0);
    auto o = vlmtest::NewObject();
    // Starts as true (-1), so a call that succeeds without setting the answer fails the test.
    VARIANT_BOOL yes = -1;
    EXPECT_EQ(o->IsMPCFile(vlmtest::B(path).get(), &yes), S_OK);
    EXPECT_EQ(yes, VARIANT_FALSE);
  }
}

// Trailing tags are not stream bytes.
TEST(Sv8Reader, SizeLeavesOutTheTags) {
  TempDir dir;
  std::string path = dir.File("t.mpc");
  // The audio packet has 1001 bytes for one second, hence the 8 Kbps below. The size is compared
  // with the bytes as they were before the tag was added.
  const Bytes stream = Sv8File({StreamHeader({}), AudioPacket(997), StreamEnd()});
  vlmtest::WriteFile(path, stream);
  Append(path, TagBytes({"Title"}));
  Reported r = ReadThroughObject(path);
  EXPECT_EQ(r.size, (LONG)stream.size());
  EXPECT_EQ(r.bitrate, 8);
  EXPECT_EQ(r.title, "Title");
}

}  // namespace
