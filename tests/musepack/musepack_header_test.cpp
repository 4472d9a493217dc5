// Which stream headers are Musepack streams, and what their fields give.
#include <gtest/gtest.h>

#include "musepack/mpc_builders.h"
#include "musepack/musepack_format.h"

using namespace mpctest;
using vlmtest::Bytes;
using vlmtest::TempDir;

namespace {

// One header and the verdict on it. The name appears in the trace when a case fails.
struct AcceptCase {
  const char* name;
  Bytes header;
  bool accepted;
};

Bytes Raw(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::vector<AcceptCase> AcceptCases() {
  Sv7 minor;
  // The low four bits are still 7. The refusal shows that the whole byte has to be 7, not just its
  // lower half.
  minor.versionByte = 0x17;
  Sv7 eight;
  eight.versionByte = 8;
  Sv7 sv7is;
  sv7is.intensityStereo = true;
  // These two carry the marker of an SV7 header with the version number of another stream, and the
  // marker alone must not be enough. The reverse, version 7 in the old layout without a marker, is
  // among the old streams below.
  Sv7 marked6;
  marked6.versionByte = 6;
  Sv7 marked0;
  marked0.versionByte = 0;
  OldStream sv3, sv4, sv5, sv6, sv7unmarked, cbr, block2, oldIs;
  sv3.version = 3;
  sv4.version = 4;
  sv5.version = 5;
  sv7unmarked.version = 7;
  cbr.bitRate = 128;
  block2.blockSize = 2;
  oldIs.intensityStereo = true;
  Bytes shortHeader = Header(Sv7());
  // One byte less than the 12 of a whole header, everything else being valid.
  shortHeader.resize(11);
  return {
      {"sv7", Header(Sv7()), true},
      {"sv7 minor version 0x17", Header(minor), false},
      {"sv8 version byte", Header(eight), false},
      {"sv7 intensity stereo", Header(sv7is), false},
      {"marker with version 6", Header(marked6), false},
      {"marker with version 0", Header(marked0), false},
      {"sv3", Header(sv3), false},
      {"sv4", Header(sv4), true},
      {"sv5", Header(sv5), true},
      {"sv6", Header(sv6), true},
      {"version 7 without marker", Header(sv7unmarked), false},
      {"constant bit rate", Header(cbr), false},
      {"block size 2", Header(block2), false},
      {"sv6 intensity stereo", Header(oldIs), false},
      {"sv8 stream", Raw("MPCKSH\x0a\x00\x00\x00\x00\x00"), false},
      {"text", Raw("hello, world, this is text"), false},
      {"eleven bytes", shortHeader, false},
      {"empty", Bytes(), false},
  };
}

TEST(MusepackHeader, AcceptsOnlyStreamVersionsFourToSeven) {
  TempDir dir;
  for (const AcceptCase& c : AcceptCases()) {
    SCOPED_TRACE(c.name);
    std::string path = dir.File("a.mpc");
    Bytes file = c.header;
    if (file.size() == 12) file.resize(512, 0x55);  // a stream body after whole headers
    vlmtest::WriteFile(path, file);
    EXPECT_EQ(vlm::ProbeMPCFile(vlmtest::FileOnDisk(path)), c.accepted ? 1 : 0);
    Reported r = ReadThroughObject(path);
    EXPECT_EQ(r.type, c.accepted ? TYPE_MPC : TYPE_NONE);
    if (!c.accepted) {
      // A refused file leaves every field reset, the dispatcher's size included.
      EXPECT_EQ(r.size, 0);
      EXPECT_EQ(r.frequency, 0);
      EXPECT_EQ(r.genre, 12);
      EXPECT_EQ(r.formatString, "");
    }
  }
}

TEST(MusepackHeader, ProbeOfMissingFileIsNo) {
  TempDir dir;
  EXPECT_EQ(vlm::ProbeMPCFile(vlmtest::FileOnDisk(dir.File("none.mpc"))), 0);
  EXPECT_EQ(vlm::ProbeMPCFile(vlmtest::FileOnDisk(dir.path())), 0);
}

// Streams before SV6 count one frame too many; SV4 keeps its count in the
// upper half of the second word.
TEST(MusepackHeader, FrameCountOfEachVersion) {
  struct Case {
    const char* name;
    Bytes header;
    uint32_t frames;
  };
  OldStream sv4, sv5, sv6;
  sv4.version = 4;
  // The lower half is filled with 0xABCD to show that it is ignored: the upper half gives 100,
  // less one is 99.
  sv4.frameWord = (100u << 16) | 0xABCD;
  sv5.version = 5;
  sv5.frameWord = 0x00012345;
  sv6.version = 6;
  // The same word as for SV5, which reports 0x12344 from it. The value needs more than 16 bits, so
  // reading half the word would be noticed here.
  sv6.frameWord = 0x00012345;
  Sv7 sv7;
  sv7.frames = 0x00012345;
  const Case cases[] = {
      {"sv4", Header(sv4), 99},
      {"sv5", Header(sv5), 0x00012344},
      {"sv6", Header(sv6), 0x00012345},
      {"sv7", Header(sv7), 0x00012345},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.File("f.mpc");
    WriteStream(path, c.header, 1000000);
    Reported r = ReadThroughObject(path);
    // A frame has 1152 samples in each of two channels, and the count covers both, so it is 2304 a
    // frame. The duration below uses 1152.
    EXPECT_EQ(r.samples, (LONG)(c.frames * 2304u));
    // The divisor is the float 44.1f widened to double, and the cast cuts off the fraction. For
    // SV4, 99 * 1152 / 44.1 is 2586.1, so 2586 ms are expected.
    EXPECT_EQ(r.duration, (LONG)((double)c.frames * 1152 / (double)44.1f));
  }
}

TEST(MusepackHeader, ProfileNamesInDescription) {
  struct Case {
    uint32_t field;
    const char* name;
  };
  // The names belong to the values 8 to 12, and the values tried on both sides of that range give
  // "n.a.". The blank is part of the expected text because the rate follows directly.
  const Case cases[] = {{0, "n.a. "},      {7, "n.a. "},     {8, "thumb "},   {9, "radio "},
                        {10, "standard "}, {11, "xtreme "},  {12, "insane "}, {13, "n.a. "},
                        {15, "n.a. "}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Sv7 h;
    h.profileField = c.field;
    std::string path = dir.File("p.mpc");
    // With the default 10000 frames this length gives 5600000 * 8 / 261224 ms = 171.5, reported as
    // 171 Kbps.
    WriteStream(path, Header(h), 5600000);
    EXPECT_EQ(ReadThroughObject(path).formatString,
              std::string("MPEG Plus SV-7 ") + c.name + "44,100 kHz; 44100; 171 Kbps; VBR");
  }
}

TEST(MusepackHeader, OldStreamsNameTheirVersionAndNoProfile) {
  OldStream h;
  h.version = 5;
  // SV5 counts one frame too many, so 10000 remain and the rate is the same 171 Kbps as in the SV7
  // cases.
  h.frameWord = 10001;
  TempDir dir;
  std::string path = dir.File("o.mp+");
  WriteStream(path, Header(h), 5600000);
  EXPECT_EQ(ReadThroughObject(path).formatString, "MPEG Plus SV-5 n.a. 44,100 kHz; 44100; 171 Kbps; VBR");
}

}  // namespace
