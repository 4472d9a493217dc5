// Choosing the type by extension, measuring the file, and the error record of
// a file that cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "object/file_type.h"
#include "support/test_support.h"
#include "vlm/codepage.h"

using vlmtest::B;
using vlmtest::NewObject;
using vlmtest::TempDir;

namespace {

// Pins how a file name alone picks the type code, then drives an object through
// GetAudioInformation and SetAudioInformation on files in a temporary folder. A read that cannot
// open its file returns AUDIO_E_FILEACCESS and leaves an error record, which
// ExpectFileAccessRecord fetches right after the call, while the type still follows the extension.
// The last test repeats the calls on named pipes, where an open could block.
TEST(FileType, ChosenByTheExtensionAlone) {
  struct {
    const char16_t* name;
    SHORT type;
  } cases[] = {
      {u"x.wav", TYPE_WAV},           {u"SONG.MP3", TYPE_MPEG},       {u"a.mp2", TYPE_MPEG},
      {u"a.mp1", TYPE_MPEG},          {u"a.mpeg", TYPE_MPEG},         {u"a.MpG", TYPE_MPEG},
      {u"a.ogg", TYPE_OGG},           {u"a.mpc", TYPE_MPC},           {u"a.mp+", TYPE_MPC},
      {u"a.avi", TYPE_AVI},           {u"a.wma", TYPE_WMA},           {u"a.tar.wav", TYPE_WAV},
      {u"C:\\Music.new\\Song", TYPE_NONE}, {u"/music.new/song", TYPE_NONE}, {u"a.wav ", TYPE_NONE},
      {u"a.aiff", TYPE_AIFF},         {u"a.", TYPE_NONE},             {u"", TYPE_NONE},
      {u"noext", TYPE_NONE},          {u"dir.wav/", TYPE_NONE},       {u".wav", TYPE_WAV},
      {u"a.AIF", TYPE_AIFF},          {u"a.aifc", TYPE_AIFF},         {u"a.caf", TYPE_NONE},
  };
  // The last dot counts only when no separator follows it: "a.tar.wav" gives TYPE_WAV, but the
  // dots in "C:\Music.new\Song" and "dir.wav/" belong to folders and give TYPE_NONE.
  for (const auto& c : cases) EXPECT_EQ(vlm::TypeFromExtension(c.name), c.type) << vlm::WideToUtf8(c.name);
  // An extension of 256 bytes or more matches nothing.
  EXPECT_EQ(vlm::TypeFromExtension(u"a." + std::u16string(254, u'x')), TYPE_NONE);
}

TEST(FileType, TrailBytesOfDoubleByteCharactersAreNeverSeparators) {
  vlm::SetAnsiCodePageForTesting(932);
  // U+8868 is 0x95 0x5C in Shift JIS: its trail byte is a backslash.
  EXPECT_EQ(vlm::TypeFromExtension(u"a.wav\u8868"), TYPE_NONE);
  EXPECT_EQ(vlm::TypeFromExtension(u"\u8868.wav"), TYPE_WAV);
  EXPECT_EQ(vlm::TypeFromExtension(u"x.y\u8868z.mp3"), TYPE_MPEG);
  // The override outlives this test body, so it is reset here; tests that run later in the process
  // would otherwise still see code page 932.
  vlm::SetAnsiCodePageForTesting(0);
}

// GetErrorInfo hands over the thread's record and clears it, so one failing call supports one
// check. The return type must be void for ASSERT_EQ, and a failed assertion ends this helper, not
// the calling test.
void ExpectFileAccessRecord() {
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  BSTR d = nullptr, h = nullptr;
  info->GetDescription(&d);
  info->GetHelpFile(&h);
  GUID g{};
  info->GetGUID(&g);
  EXPECT_EQ(vlm::BstrView(d), u"File Access error.");
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(g, IID_ISonometa2);
  SysFreeString(d);
  info->Release();
}

TEST(GetAudioInformation, MissingFileReportsFileAccess) {
  TempDir dir;
  auto o = NewObject();
  // The title and the cue are planted so that the checks after the loop can show that a failed
  // read drops earlier data.
  o->put_infoTitle(B("stale").get());
  o->InsertCue(5, 0, B("c").get(), nullptr, nullptr, 0, 0, 0, 0);
  struct {
    const char* name;
    SHORT type;
  } cases[] = {{"Song.MP3", TYPE_MPEG}, {"a.mp+", TYPE_MPC}, {"a.mpeg", TYPE_MPEG}, {"x.wav ", TYPE_NONE}};
  for (const auto& c : cases) {
    EXPECT_EQ(o->GetAudioInformation(B(dir.File(c.name)).get()), AUDIO_E_FILEACCESS) << c.name;
    ExpectFileAccessRecord();
    // No expected code is -1, so a getter that wrote nothing would fail the comparison.
    SHORT type = -1;
    o->get_Type(&type);
    EXPECT_EQ(type, c.type) << c.name;
  }
  LONG size = 1, cues = 1;
  o->get_Size(&size);
  o->get_cueCount(&cues);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(cues, 0);
  BSTR t = nullptr;
  o->get_infoTitle(&t);
  EXPECT_EQ(vlmtest::Take(t), "");

  // A null name is the empty text: no extension, cannot be opened.
  EXPECT_EQ(o->GetAudioInformation(nullptr), AUDIO_E_FILEACCESS);
  ExpectFileAccessRecord();
}

TEST(GetAudioInformation, UnknownExtensionKeepsTheLength) {
  TempDir dir;
  std::string f = dir.File("notes.txt");
  vlmtest::WriteFile(f, std::string(777, 'n'));
  auto o = NewObject();
  EXPECT_EQ(o->GetAudioInformation(B(f).get()), S_OK);
  LONG size = 0;
  SHORT type = -1;
  o->get_Size(&size);
  o->get_Type(&type);
  EXPECT_EQ(size, 777);
  EXPECT_EQ(type, TYPE_NONE);
}

TEST(GetAudioInformation, FileNamesReachTheFileSystemAsUtf8) {
  TempDir dir;
  std::string f = dir.File("\u65e5\u672c \u00e9.txt");  // not representable in 1252
  vlmtest::WriteFile(f, std::string(5, 'n'));
  auto o = NewObject();
  EXPECT_EQ(o->GetAudioInformation(B(f).get()), S_OK);
}

TEST(SetAudioInformation, ClearsReadOnlyOnlyForKnownTypes) {
  TempDir dir;
  std::string avi = dir.File("movie.avi"), txt = dir.File("notes.dat");
  vlmtest::WriteFile(avi, std::string("RIFF"));
  vlmtest::WriteFile(txt, std::string("text"));
  chmod(avi.c_str(), 0444);
  chmod(txt.c_str(), 0444);
  auto o = NewObject();
  EXPECT_EQ(o->SetAudioInformation(B(avi).get()), S_OK);
  EXPECT_EQ(o->SetAudioInformation(B(txt).get()), S_OK);
  // A missing file is no error for this call, unlike GetAudioInformation, which returns
  // AUDIO_E_FILEACCESS.
  EXPECT_EQ(o->SetAudioInformation(B(dir.File("missing.mp3")).get()), S_OK);
  struct stat st;
  stat(avi.c_str(), &st);
  // The mask strips the file kind from st_mode and keeps the permission bits: 0444 has become
  // 0644, so only the owner gained write access.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  stat(txt.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(vlmtest::ReadFile(avi).size(), 4u);
}

}  // namespace

namespace {

TEST(SpecialFiles, ANamedPipeIsNeverOpenedForReadingOrWriting) {
  vlmtest::TempDir dir;
  auto o = NewObject();
  alarm(20);  // a blocked open would hold the test forever
  for (const char* ext : {".wav", ".mp3", ".ogg", ".mpc", ".avi", ".wma"}) {
    std::string pipe = dir.File(std::string("pipe") + ext);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    vlm::Bstr name = B(pipe);
    EXPECT_EQ(o->GetAudioInformation(name.get()), AUDIO_E_FILEACCESS) << ext;
    EXPECT_EQ(o->SetAudioInformation(name.get()), S_OK) << ext;
    VARIANT_BOOL answer = -1;
    EXPECT_EQ(o->IsInfoSupported(name.get(), &answer), S_OK) << ext;
    EXPECT_EQ(answer, 0) << ext;
    EXPECT_EQ(o->IsAudioFile(name.get(), &answer), AUDIO_E_FILEACCESS) << ext;
    // Takes the record left by the failing calls, so that it does not linger into the next round
    // or a later test.
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) == S_OK) info->Release();
  }
  // Cancels the pending alarm, whose signal would otherwise end the process during a later test.
  alarm(0);
}

}  // namespace
