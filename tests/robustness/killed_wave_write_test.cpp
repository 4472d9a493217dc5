// An in-place WAVE write killed at any moment (SIGKILL) leaves the old tags
// or the new ones, in a file whose RIFF structure is whole: the new chunks
// become visible through one 8-byte header, however many pages they span.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <thread>

#include "support/command_run.h"
#include "support/riff_builder.h"
#include "support/test_support.h"
#include "vlm/endian.h"
#include "wave/wave_format.h"

namespace {

using vlmtest::Bytes;

// Large tags: a comment near the longest text a read keeps, and many cues
// with labels, so that the tag chunks span hundreds of pages.
Bytes LargeTaggedWave() {
  using namespace vlmtest;
  const int kCues = 10000;
  Bytes cue = LE32(kCues), labels = Text("adtl");
  for (int i = 0; i < kCues; ++i) {
    for (Bytes part : {LE32((uint32_t)i + 1), LE32((uint32_t)i * 10), Text("data"), LE32(0), LE32(0),
                       LE32((uint32_t)i * 10)})
      cue.insert(cue.end(), part.begin(), part.end());
    Bytes label = Chunk("labl", Concat({LE32((uint32_t)i + 1), ZText("cue " + std::to_string(i))}));
    labels.insert(labels.end(), label.begin(), label.end());
  }
  return Riff("WAVE", {PcmFmt(1, 8000, 8), DataChunk(4000, 0x80),
                       List("INFO", {Chunk("ICMT", ZText(std::string(400000, 'c'))), Chunk("INAM", ZText("Start"))}),
                       Chunk("cue ", cue), Chunk("LIST", labels)});
}

// The RIFF chunk ends where the file says, and every chunk in it fits.
bool RiffIsWhole(const Bytes& b) {
  if (b.size() < 12) return false;
  uint64_t end = 8 + (uint64_t)vlm::LoadLE32(b.data() + 4);
  if (end > b.size()) return false;
  uint64_t pos = 12;
  while (pos + 8 <= end) {
    uint64_t size = vlm::LoadLE32(b.data() + pos + 4);
    if (pos + 8 + size > end) return false;
    pos += 8 + size + (size & 1);
  }
  return pos >= end;
}

TEST(KilledWaveWrite, LeavesTheOldOrTheNewTags) {
  vlmtest::TempDir dir, errors;
  const std::string path = dir.File("cues.wav");
  vlmtest::WriteFile(path, LargeTaggedWave());
  auto set = [&](const std::string& title) {
    return vlmtest::StartCommand({VLM_COMMAND, "set", path, "--title", title}, errors.path());
  };
  auto timeOneWrite = [&](const std::string& title) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vlmtest::FinishCommand(set(title)), 0);
    return std::chrono::steady_clock::now() - start;
  };
  // A full write, from the start of the process to its end, sets the range
  // of the kills.
  const auto whole = timeOneWrite("Warm");
  const long wholeUs = std::max<long>(1000, (long)std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
  std::mt19937 random(20261224);
  std::string old = "Warm";
  int keptOld = 0, tookNew = 0;
  for (int kill = 0; kill < 100; ++kill) {
    const std::string title = "Title " + std::to_string(kill) + std::string((size_t)(kill % 7) * 300, 't');
    const vlmtest::CommandRun run = set(title);
    ASSERT_GT(run.pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (unsigned long)wholeUs));
    ::kill(run.pid, SIGKILL);
    vlmtest::FinishCommand(run);

    Bytes now = vlmtest::ReadFile(path);
    ASSERT_TRUE(RiffIsWhole(now)) << "kill " << kill;
    vlm::AudioState s;
    vlm::FileName name;
    name.path = path;
    s.Type = TYPE_WAV;
    vlm::ReadWaveFile(s, vlmtest::FileOnDisk(name.path), name);
    ASSERT_EQ(s.Type, TYPE_WAV) << "kill " << kill;
    ASSERT_EQ(s.cues.count(), 10000) << "kill " << kill;
    ASSERT_EQ(s.infoComments.view().size(), 400000u) << "kill " << kill;
    std::string read = s.infoTitle.ToUtf8();
    ASSERT_TRUE(read == old || read == title) << "kill " << kill << " left the title " << read.substr(0, 40);
    (read == title ? tookNew : keptOld)++;
    old = read;
  }
  // Both outcomes occur, so the kills did land inside writes.
  EXPECT_GT(keptOld, 0);
  EXPECT_GT(tookNew, 0);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"cues.wav"});
}

}  // namespace
