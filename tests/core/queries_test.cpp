// The type queries over fixtures of every type: they look at the content,
// IsAudioFile and IsInfoSupported set Type from the extension.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

using vlmtest::B;

namespace {

// Puts the same fixture bytes under different names and asks one object every type question about
// them, which separates what the content decides from what the extension decides. Ask runs the
// queries for one path and gathers the replies in an Answers, which the table test compares field
// by field with the expected row. A second test covers a file that does not exist, where some
// queries fail and others simply answer no.
struct Answers {
  bool wav, mp3, mp2, mpc, avi, ogg, audio, info;
  SHORT type;  // after IsAudioFile
};

// IsAudioFile runs last because the Type read after it must be the one that call has set; a query
// added after it could change what a.type holds.
Answers Ask(ISonometa2* o, const std::string& path) {
  vlm::Bstr name = B(path);
  // Takes a pointer to member, so one body checks each query: it must succeed and answer exactly 0
  // or -1, the two COM boolean values.
  auto ask = [&](HRESULT (ISonometa2::*q)(BSTR, VARIANT_BOOL*)) {
    VARIANT_BOOL r = 0;
    EXPECT_EQ((o->*q)(name.get(), &r), S_OK) << path;
    EXPECT_TRUE(r == 0 || r == -1);
    return r != 0;
  };
  Answers a{};
  a.wav = ask(&ISonometa2::IsWAVFile);
  a.mp3 = ask(&ISonometa2::IsMP3File);
  a.mp2 = ask(&ISonometa2::IsMP2File);
  a.mpc = ask(&ISonometa2::IsMPCFile);
  a.avi = ask(&ISonometa2::IsAVIFile);
  a.ogg = ask(&ISonometa2::IsOggVorbisFile);
  a.info = ask(&ISonometa2::IsInfoSupported);
  a.audio = ask(&ISonometa2::IsAudioFile);
  o->get_Type(&a.type);
  return a;
}

// Twenty layer I frames: 44.1 kHz, 288 kbit/s, 312 bytes each.
vlmtest::Bytes LayerOneStream() {
  vlmtest::Bytes b;
  for (int i = 0; i < 20; ++i) {
    vlmtest::Bytes frame(312, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFF;  // MPEG-1, layer I, no CRC
    frame[2] = 0x90;  // bit rate index 9, 44.1 kHz
    frame[3] = 0xC0;  // mono
    b.insert(b.end(), frame.begin(), frame.end());
  }
  return b;
}

TEST(Queries, AnswerFromTheContent) {
  vlmtest::TempDir dir;
  // Writes a fixture's bytes under a new name and returns the new path, so content and extension
  // can disagree.
  auto copy = [&](const std::string& fixture, const std::string& as) {
    std::string p = dir.File(as);
    vlmtest::WriteFile(p, vlmtest::ReadFile(vlmtest::FixturePath(fixture)));
    return p;
  };
  std::string text = dir.File("notes.dat");
  vlmtest::WriteFile(text, std::string("just some words, nothing audio about them\n"));
  std::string layer1 = dir.File("old.mp1");
  vlmtest::WriteFile(layer1, LayerOneStream());

  struct Row {
    std::string path;
    Answers expected;
  } rows[] = {
      //                                                   wav    mp3    mp2    mpc    avi    ogg    audio  info   Type
      {copy("wave/pcm16_stereo_sox.wav", "a.wav"), {true, false, false, false, false, false, true, true, TYPE_WAV}},
      {copy("wave/pcm16_stereo_sox.wav", "a.ogg"), {true, false, false, false, false, false, true, false, TYPE_OGG}},
      {copy("wave/pcm16_stereo_sox.wav", "a.dat"), {true, false, false, false, false, false, true, false, TYPE_NONE}},
      {text, {false, false, false, false, false, false, false, false, TYPE_NONE}},
      {copy("mpeg/ffmpeg_tagged.mp3", "b.mp3"), {false, true, false, false, false, false, true, true, TYPE_MPEG}},
      {copy("mpeg/ffmpeg_layer2.mp2", "c.mp2"), {false, false, true, false, false, false, true, true, TYPE_MPEG}},
      {layer1, {false, false, false, false, false, false, false, false, TYPE_MPEG}},
      {copy("ogg/oggenc_tagged.ogg", "d.ogg"), {false, false, false, false, false, true, true, true, TYPE_OGG}},
      {copy("ogg/oggenc_tagged.ogg", "d.oga"), {false, false, false, false, false, true, true, true, TYPE_OGG}},
      {copy("musepack/sv7_tagged.mpc", "e.mpc"), {false, false, false, true, false, false, true, true, TYPE_MPC}},
      {copy("avi/pcm_stereo.avi", "f.avi"), {false, false, false, false, true, false, true, false, TYPE_AVI}},
      {copy("avi/video_only.avi", "g.avi"), {false, false, false, false, false, false, false, false, TYPE_AVI}},
      {copy("flac/tagged.flac", "h.flac"), {false, false, false, false, false, false, true, true, TYPE_FLAC}},
      {copy("flac/tagged.flac", "h.wav"), {false, false, false, false, false, false, true, false, TYPE_WAV}},
      {copy("flac/tagged.flac", "h.dat"), {false, false, false, false, false, false, true, false, TYPE_NONE}},
      {copy("opus/tagged.opus", "i.opus"), {false, false, false, false, false, false, true, true, TYPE_OPUS}},
      {copy("opus/tagged.opus", "i.ogg"), {false, false, false, false, false, false, true, false, TYPE_OGG}},
      {copy("opus/tagged.opus", "i.dat"), {false, false, false, false, false, false, true, false, TYPE_NONE}},
      {copy("mp4/tagged.m4a", "j.m4a"), {false, false, false, false, false, false, true, true, TYPE_MP4}},
      {copy("mp4/tagged.m4a", "j.mp4"), {false, false, false, false, false, false, true, true, TYPE_MP4}},
      {copy("mp4/tagged.m4a", "j.dat"), {false, false, false, false, false, false, true, false, TYPE_NONE}},
  };
  // One object serves all rows, so an answer or a type carried over from the row before would show
  // as a mismatch.
  auto o = vlmtest::NewObject();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    Answers a = Ask(o.get(), r.path);
    const Answers& e = r.expected;
    EXPECT_EQ(a.wav, e.wav);
    EXPECT_EQ(a.mp3, e.mp3);
    EXPECT_EQ(a.mp2, e.mp2);
    EXPECT_EQ(a.mpc, e.mpc);
    EXPECT_EQ(a.avi, e.avi);
    EXPECT_EQ(a.ogg, e.ogg);
    EXPECT_EQ(a.audio, e.audio);
    EXPECT_EQ(a.info, e.info);
    EXPECT_EQ(a.type, e.type);
  }
}

TEST(Queries, MissingFile) {
  vlmtest::TempDir dir;
  auto o = vlmtest::NewObject();
  vlm::Bstr name = B(dir.File("missing.wav"));
  VARIANT_BOOL r = -1;
  EXPECT_EQ(o->IsWAVFile(name.get(), &r), AUDIO_E_FILEACCESS);
  // The answer is written even when the call fails: the preset -1 has become 0.
  EXPECT_EQ(r, 0);
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  info->Release();
  r = -1;
  // The same missing name is no error here, only a plain no.
  EXPECT_EQ(o->IsInfoSupported(name.get(), &r), S_OK);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(o->IsAudioFile(name.get(), &r), AUDIO_E_FILEACCESS);
  SHORT type = 0;
  o->get_Type(&type);
  // Type comes from ".wav" although the file could not be opened.
  EXPECT_EQ(type, TYPE_WAV);
  // Without the WMA component IsWMAFile makes no file check at all.
  o->put_WmaFormatEnabled(VARIANT_FALSE);
  // Preset again so that the 0 below can only come from IsWMAFile itself.
  r = -1;
  EXPECT_EQ(o->IsWMAFile(name.get(), &r), S_OK);
  EXPECT_EQ(r, 0);
}

}  // namespace
