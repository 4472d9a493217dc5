// A rewrite that cannot be done leaves the file byte for byte as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "ogg/ogg_format.h"
#include "ogg/ogg_test_util.h"
#include "support/test_support.h"
#include "support/write_through_target.h"

namespace vlm {
namespace {

using vlmtest::Bytes;
using vlmtest::StreamOptions;
using vlmtest::TempDir;
using vlmtest::VorbisPackets;

VorbisPackets Packets() {
  StreamOptions o;
  o.samples = 22050;
  o.comments = {"ARTIST=a"};
  return vlmtest::EncodeVorbis(o);
}

Bytes Pack(const VorbisPackets& p) { return vlmtest::PackVorbis(p, 0x1234); }

Bytes WithComment(Bytes comment) {
  VorbisPackets p = Packets();
  p.comment.bytes = std::move(comment);
  return Pack(p);
}

Bytes CutAt(size_t size) {
  Bytes b = Pack(Packets());
  b.resize(size);
  return b;
}

Bytes BadComments(size_t at, uint8_t value) {
  VorbisPackets p = Packets();
  p.comment.bytes.at(at) = value;
  return Pack(p);
}

Bytes BadSetup() {
  VorbisPackets p = Packets();
  for (size_t i = 7; i < 40 && i < p.setup.bytes.size(); ++i) p.setup.bytes[i] = 0xFF;  // no codebook sync
  return Pack(p);
}

Bytes OtherStreamFirst() {
  // A stream that is not Vorbis, then the Vorbis stream.
  Bytes b;
  ogg_stream_state os;
  ogg_stream_init(&os, 7);
  std::string body = "\x80theora-like header";
  ogg_packet op{};
  op.packet = (unsigned char*)body.data();
  op.bytes = (long)body.size();
  op.b_o_s = 1;
  ogg_stream_packetin(&os, &op);
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) {
    b.insert(b.end(), page.header, page.header + page.header_len);
    b.insert(b.end(), page.body, page.body + page.body_len);
  }
  ogg_stream_clear(&os);
  Bytes v = Pack(Packets());
  b.insert(b.end(), v.begin(), v.end());
  return b;
}

struct BadInput {
  const char* name;
  std::function<Bytes()> make;
};

class OggRewriteRefuses : public testing::TestWithParam<BadInput> {};

TEST_P(OggRewriteRefuses, LeavesTheFileAsItWas) {
  Bytes before = GetParam().make();
  EXPECT_FALSE(vlmtest::RewriteInMemory(before, {"Title=t"}));
  TempDir dir;
  std::string path = dir.File("song.ogg");
  vlmtest::WriteFile(path, before);
  AudioState s;
  s.infoTitle.AssignWide(u"t");
  vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, FileName{nullptr, path});
  EXPECT_EQ(vlmtest::ReadFile(path), before);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.ogg"});
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OggRewriteRefuses,
    testing::Values(BadInput{"Empty", [] { return Bytes{}; }},
                    BadInput{"NotOgg", [] { return Bytes(20000, 'x'); }},
                    BadInput{"JunkBeforeTheFirstPage", [] {
                               Bytes b(10, 'j');
                               Bytes v = Pack(Packets());
                               b.insert(b.end(), v.begin(), v.end());
                               return b;
                             }},
                    BadInput{"OnlyTheIdentificationPage", [] { return CutAt(58); }},
                    BadInput{"CutInTheSetupHeader", [] { return CutAt(Pack(Packets()).size() / 8); }},
                    // The second packet must be a comment header for its vendor to be kept.
                    BadInput{"SecondPacketIsNoCommentHeader", [] { return BadComments(0, 5); }},
                    BadInput{"CommentHeaderWithoutVorbis", [] { return BadComments(1, 'w'); }},
                    BadInput{"VendorLengthPastTheEnd", [] { return BadComments(10, 0x7F); }},
                    BadInput{"EmptyCommentPacket", [] { return WithComment({}); }},
                    BadInput{"SetupHeaderWithoutCodebooks", BadSetup},
                    BadInput{"AnotherStreamFirst", OtherStreamFirst}),
    [](const auto& i) { return std::string(i.param.name); });

// A sink that takes a number of bytes and then fails.
class FailingSink final : public ByteSink {
 public:
  explicit FailingSink(size_t room) : room_(room) {}
  bool Write(const void*, size_t size) override {
    if (size > room_) return false;
    room_ -= size;
    return true;
  }

 private:
  size_t room_;
};

// A source that gives a number of bytes and then reports a read error.
class FailingSource final : public StreamSource {
 public:
  FailingSource(const Bytes& bytes, size_t good) : bytes_(bytes), good_(good) {}
  long Read(void* data, size_t size) override {
    if (position_ >= good_) return -1;
    size_t n = std::min(size, good_ - position_);
    std::memcpy(data, bytes_.data() + position_, n);
    position_ += n;
    return (long)n;
  }

 private:
  const Bytes& bytes_;
  size_t good_;
  size_t position_ = 0;
};

TEST(OggRewriteErrors, EveryFailedWriteOrReadFailsTheRewrite) {
  StreamOptions o;
  o.samples = 44100;
  Bytes input = vlmtest::Cat(vlmtest::MakeVorbisStream(o), Bytes(300, 't'));
  std::optional<Bytes> whole = vlmtest::RewriteInMemory(input, {"Title=t"});
  ASSERT_TRUE(whole);
  for (size_t room = 0; room < whole->size(); room += 997) {
    MemorySource source(input.data(), input.size());
    FailingSink sink(room);
    EXPECT_EQ(RewriteComments(source, sink, {"Title=t"}), -1) << "room " << room;
  }
  // A read error is never taken for the end of the file.
  for (size_t good = 0; good < input.size(); good += 1499) {
    FailingSource source(input, good);
    MemorySink sink;
    EXPECT_EQ(RewriteComments(source, sink, {"Title=t"}), -1) << "good " << good;
  }
}

// A packet that never ends within 64 MiB is refused rather than gathered.
TEST(OggRewriteErrors, EndlessPacketIsRefused) {
  VorbisPackets p = Packets();
  p.audio.resize(1);
  p.audio[0].bytes.assign(65 * 1024 * 1024, 0x55);
  EXPECT_FALSE(vlmtest::RewriteInMemory(Pack(p), {"Title=t"}));
}

// The temporary file cannot grow past half the original: the write fails
// part-way, the original stays and the temporary file is gone.
TEST(OggRewriteErrors, WriteFailingPartWayKeepsTheOriginal) {
  TempDir dir;
  std::string path = dir.File("song.ogg");
  StreamOptions o;
  o.samples = 44100 * 2;
  Bytes before = vlmtest::MakeVorbisStream(o);
  vlmtest::WriteFile(path, before);
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = before.size() / 2;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  AudioState s;
  s.infoTitle.AssignWide(u"t");
  vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, FileName{nullptr, path});
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(vlmtest::ReadFile(path), before);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.ogg"});
}

// An ordinary user who may write the file but not its directory: a change
// that needs a new file cannot be made, and nothing is left behind.
TEST(OggRewriteErrors, UnwritableDirectoryKeepsTheOriginal) {
  TempDir dir;
  std::string path = dir.File("song.ogg");
  Bytes before = vlmtest::MakeVorbisStream(StreamOptions{});
  vlmtest::WriteFile(path, before);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  int status = vlmtest::RunAsOrdinaryUser([&] {
    AudioState s;
    s.infoTitle.AssignWide(std::u16string(5000, u't'));  // more than the header pages hold
    WriteOutcome w = vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, FileName{nullptr, path});
    return w.status == WriteStatus::NoPermission ? 0 : 1;
  });
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(vlmtest::ReadFile(path), before);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.ogg"});
}

TEST(OggRewriteErrors, MissingFileIsNotCreated) {
  TempDir dir;
  AudioState s;
  vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, FileName{nullptr, dir.File("missing.ogg")});
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace vlm
