// A power cut at any moment of a write: the file system lives in a loop-
// mounted ext4 image, the writer is stopped at each system call that can
// change a file, and there the image is copied as its device holds it (what
// the file system has sent to the device, not what waits in its cache). Each
// copy is mounted as after the cut (journal replayed) and read through the
// component: the tags read old or new at every stop, and new at every stop
// after the command decided that it had written the file. Also on a file
// system without unnamed files (the tracer refuses O_TMPFILE), where every
// temporary file has a name from the start.
//
// The file system commits its journal only when asked (commit=600) and does
// not flush a renamed file on its own (noauto_da_alloc): what reaches the
// device is what the writer flushed, nothing more.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "robustness/loop_mounted_image.h"
#include "robustness/writer_stopped_at_calls.h"
#include "support/test_support.h"

namespace {

struct PowerCutCase {
  const char* name;
  const char* fixture;
  short tagVersion;
  int titleLength;  // long enough that the tag outgrows its room: the rewrite
  bool rewrite;
  bool withoutUnnamedFiles = false;  // every temporary file named from the start
};
void PrintTo(const PowerCutCase& c, std::ostream* os) { *os << c.name; }

const PowerCutCase kCases[] = {
    {"Mp3Id3v2InPlace", "mpeg/mid3v2_v24.mp3", 2, 12, false},
    {"Mp3Id3v2Rewrite", "mpeg/mid3v2_v24.mp3", 2, 3000, true},
    {"FlacInPlace", "flac/tagged.flac", 1, 12, false},
    {"FlacRewrite", "flac/tagged.flac", 1, 3000, true},
    {"WaveInPlace", "wave/id3_behind_data_mutagen.wav", 1, 12, false},
    {"WaveRewrite", "wave/info_before_data_ffmpeg.wav", 1, 3000, true},
    {"Mp3Id3v2RewriteNamed", "mpeg/mid3v2_v24.mp3", 2, 3000, true, true},
    {"WaveInPlaceNamed", "wave/id3_behind_data_mutagen.wav", 1, 12, false, true},
};

struct Reading {
  HRESULT status = E_FAIL;
  std::string title;
};

Reading ReadTitle(const std::string& path, short tagVersion) {
  Reading r;
  auto o = vlmtest::NewObject();
  o->put_mp3TagInfoVersion(tagVersion);
  r.status = o->GetAudioInformation(vlmtest::B(path).get());
  BSTR t = nullptr;
  o->get_infoTitle(&t);
  r.title = vlmtest::Take(t);
  return r;
}

std::string Extension(const std::string& fixture) { return fixture.substr(fixture.rfind('.')); }

class PowerCut : public ::testing::TestWithParam<PowerCutCase> {};

TEST_P(PowerCut, EveryStateReadsOldOrNewAndASuccessStays) {
  const PowerCutCase& c = GetParam();
  vlmtest::LoopMountedImage disk =
      vlmtest::LoopMountedImage::Made("ext4", 8, "-E lazy_itable_init=0,lazy_journal_init=0",
                                      "commit=600,noauto_da_alloc,init_itable=0");
  ASSERT_TRUE(disk.ok()) << disk.message();
  const std::string name = "song" + Extension(c.fixture);
  const std::string path = disk.File(name);
  vlmtest::WriteFile(path, vlmtest::ReadFile(vlmtest::FixturePath(c.fixture)));
  const Reading old = ReadTitle(path, c.tagVersion);
  ASSERT_EQ(old.status, S_OK);
  disk.Flush();
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  const std::string title = "Power cut " + std::string((size_t)c.titleLength, 'p');
  vlmtest::TempDir errors;
  const std::string errorFile = errors.File("stderr");
  vlmtest::Bytes lastImage;
  Reading lastReading;
  int stops = 0, states = 0;
  bool decided = false;
  std::string failures;
  auto atStop = [&](const vlmtest::CallStop& stop) {
    ++stops;
    if (!failures.empty()) return;  // the first failure says enough
    vlmtest::Bytes image = disk.DeviceBytes();
    if (image != lastImage) {
      ++states;
      vlmtest::LoopMountedImage cut = vlmtest::LoopMountedImage::AfterPowerCut(image);
      if (!cut.ok()) {
        failures = "stop " + std::to_string(stop.index) + ": " + cut.message();
        return;
      }
      lastReading = ReadTitle(cut.File(name), c.tagVersion);
      lastImage = std::move(image);
    }
    const std::string at = "stop " + std::to_string(stop.index) + " (system call " + std::to_string(stop.call) + ")";
    const bool isOld = lastReading.status == S_OK && lastReading.title == old.title;
    const bool isNew = lastReading.status == S_OK && lastReading.title == title;
    if (!isOld && !isNew)
      failures = at + " reads neither old nor new: status " + std::to_string(lastReading.status) + ", title " +
                 lastReading.title.substr(0, 40);
    else if (stop.exiting && !isNew)
      failures = at + ": the command ends but a power cut now loses the write";
    decided = decided || stop.exiting;
  };
  const int code = vlmtest::RunStoppedAtFileCalls(
      {VLM_COMMAND, "set", "--tag-version", std::to_string(c.tagVersion), path, "--title", title}, errorFile, atStop,
      {c.withoutUnnamedFiles});
  EXPECT_EQ(failures, "");
  ASSERT_EQ(code, 0) << vlmtest::ReadFile(errorFile).size() << " bytes of errors";
  EXPECT_TRUE(decided);
  EXPECT_GT(states, 1) << "the write never reached the device";
  EXPECT_LT(stops, 2000);
  // The case takes the path it is meant for: a rewrite gives the name a new file.
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino != before.st_ino, c.rewrite);
  EXPECT_EQ(ReadTitle(path, c.tagVersion).title, title);
  RecordProperty("stops", stops);
  RecordProperty("states", states);
}

INSTANTIATE_TEST_SUITE_P(Writes, PowerCut, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PowerCutCase>& info) { return std::string(info.param.name); });

}  // namespace
