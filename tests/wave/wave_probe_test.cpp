/*
 * Probes files of different content through vlm::ProbeWAVFile, then reads one whole WAVE file
 * through the object that hosts call. The probe goes by content alone, since each case is written
 * under the same .wav name. RF64 and BW64 count as WAVE only with their ds64 chunk.
 */
#include <gtest/gtest.h>

#include "support/riff_builder.h"
#include "wave/large_wave_builder.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

TEST(ProbeWAVFile, AnswersByContent) {
  TempDir dir;
  struct Case {
    const char* what;
    Bytes bytes;
    int answer;
  };
  const Case cases[] = {
      {"RIFF WAVE", Riff("WAVE", {PcmFmt(1, 8000, 8), DataChunk(2)}), 1},
      {"RIFF WAVE behind another chunk", Concat({Chunk("JUNK", Bytes(3)), Riff("WAVE", {})}), 1},
      {"MPEG audio", Bytes{0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"RIFF AVI", Riff("AVI ", {}), 0},
      {"RF64 WAVE", LargeWave("RF64", Ds64(36, 0, 0)), 1},
      {"BW64 WAVE", LargeWave("BW64", Ds64(36, 0, 0)), 1},
      {"RF64 WAVE without its ds64 chunk", LargeWave("RF64", PcmFmt(1, 8000, 8)), 0},
      {"empty", Bytes{}, 0},
  };
  for (const Case& c : cases) {
    std::string path = dir.File("p.wav");
    WriteFile(path, c.bytes);
    EXPECT_EQ(vlm::ProbeWAVFile(vlmtest::FileOnDisk(path)), c.answer) << c.what;
  }
  // A file that cannot be opened answers -2, distinct from the 0 that a readable file of other
  // content gives, the empty one included.
  EXPECT_EQ(vlm::ProbeWAVFile(vlmtest::FileOnDisk(dir.File("missing.wav"))), -2);
}

TEST(WaveThroughTheObject, GetAudioInformationAndTheQueries) {
  TempDir dir;
  std::string path = dir.File("song.wav");
  // 176400 bytes at 4 bytes a frame are 44100 frames, one second at 44100 Hz, hence the duration
  // of 1000 ms below.
  WriteFile(path, Riff("WAVE", {PcmFmt(2, 44100, 16), DataChunk(176400),
                                List("INFO", {Chunk("IART", ZText("Artist"))})}));
  auto obj = NewObject();
  ASSERT_EQ(obj->GetAudioInformation(B(path).get()), S_OK);
  LONG v = 0;
  obj->get_Duration(&v);
  EXPECT_EQ(v, 1000);
  BSTR s = nullptr;
  obj->get_infoArtist(&s);
  EXPECT_EQ(Take(s), "Artist");
  obj->get_FormatString(&s);
  EXPECT_EQ(Take(s), "PCM 44,100 Hz, 16 Bit, Stereo");
  VARIANT_BOOL yes = VARIANT_FALSE;
  ASSERT_EQ(obj->IsWAVFile(B(path).get(), &yes), S_OK);
  EXPECT_EQ(yes, VARIANT_TRUE);
}
