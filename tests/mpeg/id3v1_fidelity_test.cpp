// ID3v1 writes through the object keep every field the host did not change
// byte for byte, whatever bytes it holds; a new tag has no year "0".
#include <gtest/gtest.h>

#include "mpeg/mpeg_streams.h"
#include "support/id3v1_fidelity.h"

using vlmtest::B;
using vlmtest::Bytes;

namespace {

// Takes a file on disk through the object's full cycle of read, one edit and write, then compares
// the bytes before and after. The read has to come first, since the edit is meant to change one
// field of a tag the object already holds. One test runs every byte run against every host edit,
// the other starts from audio without a tag.
const Bytes kAudio = mpegtest::Frames(mpegtest::kMpeg1L3_128, 12);

Bytes WriteThroughObject(const std::string& path, void (*edit)(ISonometa2*)) {
  auto o = vlmtest::NewObject();
  o->put_mp3TagInfoVersion(1);
  EXPECT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  edit(o.get());
  EXPECT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  return vlmtest::ReadFile(path);
}

TEST(Id3v1Fidelity, UntouchedFieldsKeepEveryByteValue) {
  for (int first : vlmtest::kByteRunStarts) {
    for (const vlmtest::HostEdit& edit : vlmtest::kHostEdits) {
      SCOPED_TRACE(testing::Message() << "bytes from " << first << ", edit " << edit.field);
      vlmtest::TempDir dir;
      const std::string path = dir.File("a.mp3");
      const Bytes tag = vlmtest::Id3v1ByteRun(first);
      Bytes file = kAudio;
      file.insert(file.end(), tag.begin(), tag.end());
      vlmtest::WriteFile(path, file);
      const Bytes after = WriteThroughObject(path, edit.apply);
      ASSERT_EQ(after.size(), file.size());
      // The sizes matched above, so the new tag replaced the old one; this shows that the audio
      // did not move.
      EXPECT_TRUE(std::equal(kAudio.begin(), kAudio.end(), after.begin()));
      vlmtest::ExpectOnlyFieldChanged(tag, Bytes(after.end() - 128, after.end()), edit.field);
    }
  }
}

TEST(Id3v1Fidelity, NewTagWithoutYearLeavesTheYearBlank) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("a.mp3");
  vlmtest::WriteFile(path, kAudio);
  const Bytes after = WriteThroughObject(path, [](ISonometa2* o) { o->put_infoTitle(B("Title").get()); });
  ASSERT_EQ(after.size(), kAudio.size() + 128);
  // The year fills bytes 93 to 96 of the block: 3 for the mark, then 30 each for title, artist and
  // album.
  EXPECT_EQ(Bytes(after.end() - 128 + 93, after.end() - 128 + 97), Bytes(4, 0));
}

}  // namespace
