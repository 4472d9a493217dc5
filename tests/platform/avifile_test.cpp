// AVI stream access on files made with ffmpeg: the streams it finds, their
// headers and format blocks, opened by name or on the bytes of an open file.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "vlm/avifile.h"
#include "vlm/endian.h"

namespace {

using namespace vlm;

// How a file is opened: by its name, or on the bytes of a file opened before
// (as the component's reader opens it).
enum class Opening { ByName, OnBytes };
// The tables below run once for each way, so both must give the same answers.
const Opening kOpenings[] = {Opening::ByName, Opening::OnBytes};

// Opens a file and its first stream of a type, and releases both.
class OpenStream {
 public:
  // `bytes` is made from the path in both ways but used only for `OnBytes`. The stream is asked
  // for only after a successful open; otherwise `streamResult` keeps its E_FAIL and `stream` stays
  // null.
  OpenStream(const std::string& path, DWORD type, LONG index = 0, Opening how = Opening::ByName) : bytes(path) {
    AVIFileInit();
    openResult = how == Opening::ByName ? AVIFileOpenA(&file, path.c_str(), OF_SHARE_DENY_WRITE, nullptr)
                                        : AviFileOpenBytes(&file, bytes);
    if (openResult == S_OK) streamResult = AVIFileGetStream(file, &stream, type, index);
  }
  // Releases the stream, then the file, then the library, the reverse of the order they were taken
  // in. A count of 0 from each release shows that no reference was left behind. The null checks
  // let the tests of failed opens use the same class.
  ~OpenStream() {
    if (stream) {
      EXPECT_EQ(AVIStreamRelease(stream), 0u);
    }
    if (file) {
      EXPECT_EQ(AVIFileRelease(file), 0u);
    }
    AVIFileExit();
  }
  // Outlives the releases, as members are destroyed only after the destructor's body has run.
  const vlmtest::FileOnDisk bytes;
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr;
  HRESULT openResult = E_FAIL;
  HRESULT streamResult = E_FAIL;
};

struct StreamCase {
  const char* fixture;
  DWORD type;
  LONG index;
  // A stream lasts length * scale / rate seconds: 800 * 1 / 8000 is 0.1 s for the stereo PCM file,
  // and 12 * 32 / 1225 about 0.31 s for the MP3 one.
  DWORD scale, rate, length;
  // The first two bytes of the format block, little-endian. For audio they are the wave format
  // tag.
  uint16_t formatTag;
  LONG formatSize;
};

TEST(AviFile, StreamsOfFixtures) {
  const StreamCase cases[] = {
      {"avi/pcm_stereo.avi", streamtypeAUDIO, 0, 1, 8000, 800, 1, 16},
      {"avi/ima_adpcm.avi", streamtypeAUDIO, 0, 113, 2450, 3, 0x11, 20},
      {"avi/mp3_mono.avi", streamtypeAUDIO, 0, 32, 1225, 12, 0x55, 30},
      {"avi/video_and_pcm.avi", streamtypeAUDIO, 0, 1, 8000, 1600, 1, 16},
      {"avi/video_and_pcm.avi", streamtypeVIDEO, 0, 1, 5, 2, 40, 40},  // a BITMAPINFOHEADER begins with its size
      {"avi/video_and_pcm.avi", 0, 1, 1, 8000, 1600, 1, 16},           // any type: the second stream
  };
  for (Opening how : kOpenings) {
    for (const StreamCase& c : cases) {
      SCOPED_TRACE(std::string(c.fixture) + " stream " + std::to_string(c.index) +
                   (how == Opening::OnBytes ? " on bytes" : " by name"));
      OpenStream s(vlmtest::FixturePath(c.fixture), c.type, c.index, how);
      ASSERT_EQ(s.openResult, S_OK);
      ASSERT_EQ(s.streamResult, S_OK);

      AVISTREAMINFOA info;
      ASSERT_EQ(AVIStreamInfoA(s.stream, &info, sizeof info), S_OK);
      EXPECT_EQ(info.dwScale, c.scale);
      EXPECT_EQ(info.dwRate, c.rate);
      EXPECT_EQ(info.dwLength, c.length);

      // With no buffer the call only reports the size. The 18 passed in must not limit the answer:
      // the blocks here have 16, 20, 30 and 40 bytes.
      LONG size = 18;
      ASSERT_EQ(AVIStreamReadFormat(s.stream, 0, nullptr, &size), S_OK);
      EXPECT_EQ(size, c.formatSize);
      uint8_t block[180] = {};
      // More room than any block in the table needs, so the count has to come back lowered to the
      // block's own size.
      LONG want = sizeof block;
      ASSERT_EQ(AVIStreamReadFormat(s.stream, 0, block, &want), S_OK);
      EXPECT_EQ(want, c.formatSize);
      EXPECT_EQ(LoadLE16(block), c.formatTag);
    }
  }
}

TEST(AviFile, NoStreamOfTheType) {
  // The file itself opens without an error; only the request for a stream type it lacks fails.
  OpenStream videoOnly(vlmtest::FixturePath("avi/video_only.avi"), streamtypeAUDIO);
  EXPECT_EQ(videoOnly.openResult, S_OK);
  EXPECT_EQ(videoOnly.streamResult, AVIERR_NODATA);
  EXPECT_EQ(videoOnly.stream, nullptr);
  // The index counts among the streams of the type asked for, so 1 means a second audio stream,
  // which this file does not have.
  OpenStream second(vlmtest::FixturePath("avi/pcm_stereo.avi"), streamtypeAUDIO, 1);
  EXPECT_EQ(second.streamResult, AVIERR_NODATA);
}

TEST(AviFile, FilesThatAreNotAvi) {
  vlmtest::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The binary entries pass their length, since the zero bytes in them would otherwise end the
  // string. The "AVI " literal stands apart because `\x00` directly followed by an A would be read
  // as one longer hex escape.
  const Case cases[] = {
      {"text", "this is not a movie at all"},
      {"empty", ""},
      {"wave", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16)},
      {"riff header only", std::string("RIFF\x04\x00\x00\x00" "AVI ", 12)},
  };
  for (Opening how : kOpenings) {
    SCOPED_TRACE(how == Opening::OnBytes ? "on bytes" : "by name");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::string path = dir.File("x.avi");
      vlmtest::WriteFile(path, c.bytes);
      OpenStream s(path, streamtypeAUDIO, 0, how);
      // Any failure will do for content that is not AVI, while the paths that cannot be opened as
      // files, below, must give AVIERR_FILEOPEN.
      EXPECT_NE(s.openResult, S_OK);
      EXPECT_EQ(s.file, nullptr);
    }
    OpenStream missing(dir.File("none.avi"), streamtypeAUDIO, 0, how);
    EXPECT_EQ(missing.openResult, AVIERR_FILEOPEN);
    OpenStream directory(dir.path(), streamtypeAUDIO, 0, how);
    EXPECT_EQ(directory.openResult, AVIERR_FILEOPEN);
  }
}

// A stream holds what it needs: the file may go first.
TEST(AviFile, StreamOutlivesItsFile) {
  // Done by hand, because `OpenStream` would keep the file until after the stream is released.
  AVIFileInit();
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr;
  ASSERT_EQ(AVIFileOpenA(&file, vlmtest::FixturePath("avi/pcm_stereo.avi").c_str(), OF_SHARE_DENY_WRITE, nullptr),
            S_OK);
  ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeAUDIO, 0), S_OK);
  // Reaches 0 although the stream is still held: an open stream does not count as a reference to
  // its file.
  EXPECT_EQ(AVIFileRelease(file), 0u);
  LONG size = 0;
  EXPECT_EQ(AVIStreamReadFormat(stream, 0, nullptr, &size), S_OK);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(AVIStreamRelease(stream), 0u);
  AVIFileExit();
}

TEST(AviFile, FormatReadIsBoundedByTheBuffer) {
  OpenStream s(vlmtest::FixturePath("avi/mp3_mono.avi"), streamtypeAUDIO);
  ASSERT_EQ(s.streamResult, S_OK);
  uint8_t block[40];
  // The fill shows where writing stopped. Of the 30-byte block 18 bytes are asked for, so
  // `block[18]` is the first byte that must keep its 0xEE.
  std::memset(block, 0xEE, sizeof block);
  LONG want = 18;
  ASSERT_EQ(AVIStreamReadFormat(s.stream, 0, block, &want), S_OK);
  EXPECT_EQ(want, 18);
  EXPECT_EQ(block[18], 0xEE);
  LONG size = 0;
  // The format is given at position 0 only; at 1 even asking for the size finds no data.
  EXPECT_EQ(AVIStreamReadFormat(s.stream, 1, nullptr, &size), AVIERR_NODATA);
}

}  // namespace
