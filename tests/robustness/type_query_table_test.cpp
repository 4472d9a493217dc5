// Every type query over every fixture and over files of the formats without
// a query of their own (FLAC, MP4, Opus, AIFF) made by ffmpeg and sox:
// each file answers exactly its own query, so a host that sorts a library
// by these answers files nothing under the wrong type.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "robustness/fixture_corpus.h"
#include "support/test_support.h"

using vlmtest::B;

namespace {

enum Query { kWav, kMp3, kMp2, kMpc, kAvi, kWma, kOgg, kQueries };
struct NamedQuery {
  const char* name;
  HRESULT (*ask)(ISonometa2*, BSTR, VARIANT_BOOL*);
};
// In the order of the Query numbers.
const NamedQuery kTable[kQueries] = {
    {"IsWAVFile", [](ISonometa2* o, BSTR f, VARIANT_BOOL* r) { return o->IsWAVFile(f, r); }},
    {"IsMP3File", [](ISonometa2* o, BSTR f, VARIANT_BOOL* r) { return o->IsMP3File(f, r); }},
    {"IsMP2File", [](ISonometa2* o, BSTR f, VARIANT_BOOL* r) { return o->IsMP2File(f, r); }},
    {"IsMPCFile", [](ISonometa2* o, BSTR f, VARIANT_BOOL* r) { return o->IsMPCFile(f, r); }},
    {"IsAVIFile", [](ISonometa2* o, BSTR f, VARIANT_BOOL* r) { return o->IsAVIFile(f, r); }},
    {"IsWMAFile", [](ISonometa2* o, BSTR f, VARIANT_BOOL* r) { return o->IsWMAFile(f, r); }},
    {"IsOggVorbisFile", [](ISonometa2* o, BSTR f, VARIANT_BOOL* r) { return o->IsOggVorbisFile(f, r); }},
};
constexpr int kNone = -1;

// The query a fixture answers, from its extension (an AVI file without an
// audio stream answers none).
int OwnQuery(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::string ext = std::filesystem::path(path).extension().string();
  if (name == "video_only.avi") return kNone;
  if (ext == ".wav") return kWav;
  if (ext == ".mp3") return kMp3;
  if (ext == ".mp2") return kMp2;
  if (ext == ".mpc" || ext == ".mp+") return kMpc;
  if (ext == ".avi") return kAvi;
  if (ext == ".wma") return kWma;
  if (ext == ".ogg") return kOgg;
  return kNone;
}

// Five seconds of noise (the most header-like bytes there are) in formats
// without a reader here, and a WAVE file by ffmpeg.
std::vector<std::pair<std::string, int>> MadeFiles(const vlmtest::TempDir& dir) {
  const std::string wav = dir.File("noise.wav");
  const std::string ff = "ffmpeg -nostdin -loglevel error -y ";
  struct Made {
    const char* name;
    std::string command;
    int query;
  } made[] = {
      {"noise.wav", "sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 5 whitenoise vol 0.7", kWav},
      {"pcm_ffmpeg.wav", ff + "-i '" + wav + "' -c:a pcm_s16le '" + dir.File("pcm_ffmpeg.wav") + "'", kWav},
      {"noise.flac", ff + "-i '" + wav + "' '" + dir.File("noise.flac") + "'", kNone},
      {"noise.m4a", ff + "-i '" + wav + "' -c:a aac '" + dir.File("noise.m4a") + "'", kNone},
      {"noise.opus", ff + "-i '" + wav + "' -c:a libopus '" + dir.File("noise.opus") + "'", kNone},
      {"noise.aiff", "sox '" + wav + "' '" + dir.File("noise.aiff") + "'", kNone},
      {"noise.aifc", "sox '" + wav + "' -t aifc '" + dir.File("noise.aifc") + "'", kNone},
      // ID3v2 tags in front of FLAC are common; the file is still no MPEG audio.
      {"id3_then_flac.flac",
       ff + "-i '" + dir.File("noise.flac") + "' -c copy -write_id3v2 1 -metadata title=T '" +
           dir.File("id3_then_flac.flac") + "'",
       kNone},
      // A FLAC file named as an MP3 file is no MP3 file either.
      {"flac_named.mp3", "cp '" + dir.File("noise.flac") + "' '" + dir.File("flac_named.mp3") + "'", kNone},
  };
  std::vector<std::pair<std::string, int>> files;
  for (const Made& m : made) {
    EXPECT_EQ(std::system(m.command.c_str()), 0) << m.command;
    files.emplace_back(dir.File(m.name), m.query);
  }
  return files;
}

TEST(TypeQueryTable, EachFileAnswersExactlyItsOwnQuery) {
  vlmtest::TempDir dir;
  std::vector<std::pair<std::string, int>> files;
  for (const std::string& f : vlmtest::AudioFixtures()) files.emplace_back(f, OwnQuery(f));
  for (auto& made : MadeFiles(dir)) files.push_back(made);

  auto o = vlmtest::NewObject();
  o->put_WmaFormatEnabled(VARIANT_TRUE);
  for (const auto& [path, own] : files) {
    SCOPED_TRACE(path);
    vlm::Bstr name = B(path);
    for (int q = 0; q < kQueries; ++q) {
      VARIANT_BOOL answer = 0;
      EXPECT_EQ(kTable[q].ask(o.get(), name.get(), &answer), S_OK);
      EXPECT_EQ(answer != 0, q == own) << kTable[q].name;
    }
    // The general queries follow the single ones.
    VARIANT_BOOL audio = 0, info = 0;
    EXPECT_EQ(o->IsAudioFile(name.get(), &audio), S_OK);
    EXPECT_EQ(o->IsInfoSupported(name.get(), &info), S_OK);
    // FLAC, Ogg Opus, MP4 and AIFF files have no single query: IsAudioFile
    // answers for their content under any name, IsInfoSupported under their own.
    const std::string file = std::filesystem::path(path).filename().string();
    const std::string ext = std::filesystem::path(path).extension().string();
    const bool noSingleQuery = file.find("flac") != std::string::npos || file.find("opus") != std::string::npos ||
                               file.find("aif") != std::string::npos;
    const bool ownExtension = ext == ".flac" || ext == ".opus" || ext == ".aiff" || ext == ".aifc";
    const bool mp4 = ext == ".m4a";
    EXPECT_EQ(audio != 0, own != kNone || noSingleQuery || mp4) << "IsAudioFile";
    EXPECT_EQ(info != 0, own == kWav || own == kMp3 || own == kMp2 || own == kMpc || own == kOgg ||
                             (noSingleQuery && ownExtension) || mp4)
        << "IsInfoSupported";
  }
}

}  // namespace
