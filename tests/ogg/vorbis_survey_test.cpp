// The survey gives what vorbisfile's open gives, on every kind of file.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "ogg/ogg_test_util.h"
#include "ogg/vorbis_setup_cache.h"
#include "ogg/vorbis_survey.h"
#include "support/test_support.h"

namespace vlm {
namespace {

using vlmtest::Bytes;
using vlmtest::StreamOptions;

// The figures on which the two readers are compared. The defaulted comparison takes in every
// field, so a refused file has to leave them all at their defaults: both readers fill in the rest
// only once the file has opened.
struct Figures {
  bool ok = false;
  long rate = 0;
  int channels = 0;
  long nominal = 0;
  CommentList comments;
  int64_t total = 0;
  bool operator==(const Figures&) const = default;
};

// GoogleTest finds this operator through the namespace of Figures and prints both sides of a
// failed comparison with it.
std::ostream& operator<<(std::ostream& os, const Figures& f) {
  os << (f.ok ? "open" : "refused") << " rate " << f.rate << " channels " << f.channels << " nominal " << f.nominal
     << " total " << f.total << " comments";
  for (const std::string& c : f.comments) os << " [" << c << "]";
  return os;
}

// These let vorbisfile read through stdio. Seek and Tell use the off_t calls, and the whence
// values pass through unchanged.
size_t Read(void* data, size_t size, size_t count, void* file) { return std::fread(data, size, count, (FILE*)file); }
int Seek(void* file, ogg_int64_t offset, int whence) { return ::fseeko((FILE*)file, (off_t)offset, whence); }
long Tell(void* file) { return (long)::ftello((FILE*)file); }

// The reference side of each comparison. A file that vorbisfile refuses gives default Figures;
// after a failed open vorbisfile has already cleaned up its own state, so ov_clear is called only
// on success.
Figures ByVorbisfile(const std::string& path) {
  Figures f;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return f;
  OggVorbis_File vf;
  if (ov_open_callbacks(file, &vf, nullptr, 0, ov_callbacks{Read, Seek, nullptr, Tell}) == 0) {
    // Link 0 supplies the rate, channels, nominal bitrate and comments, while the total below is
    // asked for with -1, which sums all links of a chained file.
    const vorbis_info* vi = ov_info(&vf, 0);
    const vorbis_comment* vc = ov_comment(&vf, 0);
    f.ok = vi && vc;
    if (f.ok) {
      f.rate = vi->rate;
      f.channels = vi->channels;
      f.nominal = vi->bitrate_nominal;
      for (int i = 0; i < vc->comments; ++i) f.comments.emplace_back(vc->user_comments[i], vc->comment_lengths[i]);
      f.total = ov_pcm_total(&vf, -1);
    }
    // The close callback is null, so this leaves the FILE open and the fclose below is the one
    // that closes it, on success and on refusal alike.
    ov_clear(&vf);
  }
  std::fclose(file);
  return f;
}

// The side under test, mapped onto the same fields as ByVorbisfile. An empty result from the
// survey becomes a refused file with default figures.
Figures BySurvey(const std::string& path) {
  Figures f;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return f;
  struct stat st;
  std::optional<VorbisSurvey> s;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) s = SurveyVorbisFile(vlm::FileBytes(fd));
  if (s) {
    f.ok = true;
    f.rate = s->rate;
    f.channels = s->channels;
    f.nominal = s->bitrateNominal;
    f.comments = s->comments;
    f.total = s->totalSamples;
  }
  ::close(fd);
  return f;
}

// Makes a complete single-link file. The offset is added to every audio granule position, and
// perPage forces a page after that many audio packets, with 0 leaving the page sizes to libogg.
Bytes Stream(uint32_t serial, long rate, long samples, std::vector<std::string> comments, int perPage = 0,
             int64_t offset = 0) {
  StreamOptions o;
  o.serial = serial;
  o.rate = rate;
  o.samples = samples;
  o.comments = std::move(comments);
  o.packetsPerPage = perPage;
  o.nominalBitrate = rate >= 44100 ? 128000 : 0;  // low rates encode by quality
  o.granuleOffset = offset;
  return vlmtest::MakeVorbisStream(o);
}

// The min keeps a size beyond the end from growing the file with zero bytes.
Bytes Cut(Bytes b, size_t size) {
  b.resize(std::min(size, b.size()));
  return b;
}

// Pages of the two streams, taken in turn: a multiplexed file.
Bytes Interleaved(const Bytes& a, const Bytes& b) {
  // The two streams need different serials, or their pages could not be told apart again. Page 0
  // holds the identification header alone, because PackVorbis flushes right after it.
  std::vector<vlmtest::OggPageInfo> pa = vlmtest::SplitPages(a), pb = vlmtest::SplitPages(b);
  Bytes out;
  // Both beginnings first, as grouping needs.
  out = vlmtest::Cat(pa[0].bytes, pb[0].bytes);
  // Runs to the end of the longer stream; once the shorter is used up, the other's remaining pages
  // follow one another.
  for (size_t i = 1; i < std::max(pa.size(), pb.size()); ++i) {
    if (i < pa.size()) out = vlmtest::Cat(out, pa[i].bytes);
    if (i < pb.size()) out = vlmtest::Cat(out, pb[i].bytes);
  }
  return out;
}

// The damage starts at byte 7, behind the packet type and the "vorbis" magic, so the packet still
// passes for a setup header and only its contents are spoiled. Packing comes afterwards, so the
// page checksums are right and the pages themselves are not rejected.
Bytes WithBadSetup(uint32_t serial) {
  StreamOptions o;
  o.serial = serial;
  o.samples = 5000;
  vlmtest::VorbisPackets p = vlmtest::EncodeVorbis(o);
  for (size_t i = 7; i < 40 && i < p.setup.bytes.size(); ++i) p.setup.bytes[i] = 0xFF;
  return vlmtest::PackVorbis(p, serial);
}

// A stream whose header packets the edit changed (the comment packet as
// libvorbis wrote it: magic, vendor, count, entries, framing byte).
Bytes WithHeaders(uint32_t serial, const std::function<void(Bytes& comment, Bytes& setup)>& edit) {
  StreamOptions o;
  o.serial = serial;
  o.samples = 5000;
  o.comments = {"TITLE=edited", "ARTIST=someone"};
  vlmtest::VorbisPackets p = vlmtest::EncodeVorbis(o);
  // Edits may change the packet sizes: the pages and checksums are made from the edited bytes
  // afterwards.
  edit(p.comment.bytes, p.setup.bytes);
  return vlmtest::PackVorbis(p, serial);
}

// Overwrites four bytes in place, lowest first, so 0x80000000 becomes 00 00 00 80. The caller
// makes sure that at + 4 lies within the packet.
void PutLE32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

uint32_t LE32(const Bytes& b, size_t at) {
  return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// Comment packets damaged where each length or flag is checked, and packets
// out of their places.
std::vector<std::pair<std::string, Bytes>> CommentPacketCases() {
  using Edit = std::function<void(Bytes&, Bytes&)>;
  // The entry count follows the 7 bytes of type and magic, the 4-byte vendor length and the vendor
  // text. The vendor length is read from the packet as it stands, so this holds only while that
  // field is intact.
  auto countAt = [](const Bytes& c) { return 11 + (size_t)LE32(c, 7); };
  // The vendor text starts at byte 11, so a length of size - 11 ends exactly at the packet's end,
  // leaving nothing for the count, and size - 8 reaches three bytes beyond it.
  const std::pair<const char*, Edit> edits[] = {
      {"vendor length to the packet's end less 3", [](Bytes& c, Bytes&) { PutLE32(c, 7, (uint32_t)c.size() - 8); }},
      {"vendor length to the packet's end", [](Bytes& c, Bytes&) { PutLE32(c, 7, (uint32_t)c.size() - 11); }},
      {"vendor length negative", [](Bytes& c, Bytes&) { PutLE32(c, 7, 0xFFFFFFF0u); }},
      {"count one more than fits", [&](Bytes& c, Bytes&) {
         // An entry takes at least its 4 length bytes. Here 35 bytes follow the count (16 and 18
         // for the two entries, 1 for framing), so at most 8 entries could fit and 35 / 4 + 1
         // gives 9.
         PutLE32(c, countAt(c), (uint32_t)((c.size() - countAt(c) - 4) / 4 + 1));
       }},
      {"count negative", [&](Bytes& c, Bytes&) { PutLE32(c, countAt(c), 0x80000000u); }},
      {"entry longer than the packet", [&](Bytes& c, Bytes&) {
         // Sets the first entry's length to one more than the bytes left after it: with 35 bytes
         // behind the count, 31 follow the length field and the value written is 32.
         PutLE32(c, countAt(c) + 4, (uint32_t)(c.size() - countAt(c) - 7));
       }},
      {"no framing bit", [](Bytes& c, Bytes&) { c.back() = 2; }},
      {"framing byte with other bits", [](Bytes& c, Bytes&) { c.back() = 0x81; }},
      {"no framing byte", [](Bytes& c, Bytes&) { c.pop_back(); }},
      {"padding after the framing byte", [](Bytes& c, Bytes&) { c.resize(c.size() + 5000, 0); }},
      {"comment magic wrong", [](Bytes& c, Bytes&) { c[3] = 'X'; }},
      {"comment packet only its magic", [](Bytes& c, Bytes&) { c.resize(7); }},
      {"comment packet empty", [](Bytes& c, Bytes&) { c.clear(); }},
      {"setup in the comment's place", [](Bytes& c, Bytes& s) { c = s; }},
      {"identification type in the comment's place", [](Bytes& c, Bytes&) { c[0] = 1; }},
      {"comment packet twice", [](Bytes& c, Bytes& s) { s = c; }},
      {"comment type in the setup's place", [](Bytes&, Bytes& s) { s[0] = 3; }},
  };
  std::vector<std::pair<std::string, Bytes>> files;
  // Serials from 100 up keep these streams distinct from the first link they are later chained to,
  // which has serial 1.
  uint32_t serial = 100;
  for (const auto& [name, edit] : edits) files.emplace_back(name, WithHeaders(serial++, edit));
  // An Ogg page body holds at most 65025 bytes, so this comment packet has to span several pages.
  files.emplace_back("a long comment", Stream(serial++, 44100, 5000, {"TITLE=long", "COMMENT=" + std::string(300000, 'c')}));
  return files;
}

Bytes WithoutLastFlag(Bytes b) {
  std::vector<vlmtest::OggPageInfo> pages = vlmtest::SplitPages(b);
  Bytes out;
  for (vlmtest::OggPageInfo& p : pages) {
    if (p.eos) {
      // Byte 5 of a page header holds the flags, and 4 is the end-of-stream bit. The checksum
      // covers the header, so without a new one the page would be discarded as damaged. The page
      // view points into p.bytes, so the new checksum lands in the bytes appended below.
      p.bytes[5] &= (uint8_t)~4;
      ogg_page page = vlmtest::AsOggPage(p);
      ogg_page_checksum_set(&page);
    }
    out = vlmtest::Cat(out, p.bytes);
  }
  return out;
}

std::vector<std::pair<std::string, Bytes>> Files() {
  std::vector<std::pair<std::string, Bytes>> files;
  for (const auto& entry : std::filesystem::directory_iterator(vlmtest::FixturePath("ogg")))
    if (entry.path().extension() == ".ogg")
      files.emplace_back("fixture " + entry.path().filename().string(), vlmtest::ReadFile(entry.path().string()));
  Bytes a = Stream(1, 44100, 44100 + 77, {"TITLE=first", "ARTIST=a"});
  Bytes b = Stream(2, 22050, 30011, {"TITLE=second"});
  Bytes c = Stream(3, 8000, 9000, {"TITLE=third"}, 2);
  files.emplace_back("single", a);
  files.emplace_back("one packet a page", Stream(4, 48000, 20000, {}, 1));
  files.emplace_back("starts above zero", Stream(5, 44100, 88200 + 5, {}, 3, 441000));
  files.emplace_back("two links", vlmtest::Cat(a, b));
  files.emplace_back("three links", vlmtest::Cat(vlmtest::Cat(a, b), c));
  // The serial does not change at the link boundary here, so it cannot serve to find the second
  // link.
  files.emplace_back("one serial twice", vlmtest::Cat(a, a));
  files.emplace_back("later link starts above zero", vlmtest::Cat(a, Stream(6, 44100, 50000, {}, 0, 123456)));
  files.emplace_back("junk after", vlmtest::Cat(a, Bytes(1000, 'j')));
  // Each junk byte is the first letter of the "OggS" capture pattern, and the run is longer than
  // the largest possible page, 65307 bytes.
  files.emplace_back("junk between links", vlmtest::Cat(vlmtest::Cat(a, Bytes(70000, 'O')), b));
  files.emplace_back("multiplexed", Interleaved(a, Stream(7, 44100, 30000, {"TITLE=other"})));
  files.emplace_back("bad setup in the second link", vlmtest::Cat(a, WithBadSetup(8)));
  files.emplace_back("bad setup", WithBadSetup(9));
  files.emplace_back("no last flag", WithoutLastFlag(a));
  files.emplace_back("empty", Bytes{});
  files.emplace_back("not ogg", Bytes(5000, 'x'));
  // The identification page takes 58 bytes (27 of header, 1 lacing value, 30 of packet), so the
  // first cut leaves just that page.
  for (size_t cut : {58u, 200u, 4000u, 10000u}) files.emplace_back("cut at " + std::to_string(cut), Cut(a, cut));
  files.emplace_back("second link cut", Cut(vlmtest::Cat(a, b), a.size() + 3000));
  // Each damaged header is tried both as the file's first link and behind a good one.
  for (auto& [name, bytes] : CommentPacketCases()) {
    files.emplace_back(name, bytes);
    files.emplace_back(name + ", in the second link", vlmtest::Cat(a, bytes));
  }
  return files;
}

// No figures are written down here: vorbisfile's answer is the expectation, refusals included.
TEST(VorbisSurvey, GivesVorbisfilesFigures) {
  vlmtest::TempDir dir;
  for (const auto& [name, bytes] : Files()) {
    std::string path = dir.File("f.ogg");
    vlmtest::WriteFile(path, bytes);
    Figures expected = ByVorbisfile(path);
    EXPECT_EQ(BySurvey(path), expected) << name;
  }
}

// Files made by one encoder carry the same setup header; each reads as
// vorbisfile reads it whatever was read before: the same setup again, the
// same setup behind an identification header it does not fit, a bad setup
// again, and others in between.
TEST(VorbisSurvey, GivesVorbisfilesFiguresForSetupsSeenBefore) {
  StreamOptions o;
  o.samples = 20000;
  vlmtest::VorbisPackets stereo = vlmtest::EncodeVorbis(o);
  // Only the identification header differs; the setup bytes stay identical, so a parse kept for
  // the setup alone would be wrongly reused here.
  vlmtest::VorbisPackets claimsMono = stereo;
  claimsMono.identification.bytes[11] = 1;  // the channel count: the stereo coupling cannot hold
  const Bytes good = vlmtest::PackVorbis(stereo, 1), mono = vlmtest::PackVorbis(claimsMono, 2),
              bad = WithBadSetup(3), other = Stream(4, 22050, 30011, {}), third = Stream(5, 8000, 9000, {});
  const std::pair<const char*, const Bytes*> order[] = {
      {"good", &good},          {"claims mono", &mono}, {"good again", &good},   {"bad setup", &bad},
      {"bad setup again", &bad}, {"other", &other},     {"third", &third},       {"good after two others", &good},
      {"claims mono again", &mono}, {"other again", &other}};
  vlmtest::TempDir dir;
  for (const auto& [name, bytes] : order) {
    std::string path = dir.File("f.ogg");
    vlmtest::WriteFile(path, *bytes);
    Figures expected = ByVorbisfile(path);
    EXPECT_EQ(BySurvey(path), expected) << name;
    // Pins down which files open, so that the comparison above cannot pass merely because both
    // sides refuse everything.
    EXPECT_EQ(expected.ok, bytes == &good || bytes == &other || bytes == &third) << name;
  }
}

// A library made with many encoder settings (rates, channel counts,
// qualities): each file reads as vorbisfile reads it, the first time and
// again after all the others, and the second time the kept parse serves.
TEST(VorbisSurvey, GivesVorbisfilesFiguresAcrossALibraryOfSettings) {
  std::vector<vlmtest::VorbisPackets> library;
  for (long rate : {8000L, 11025L, 22050L, 32000L, 44100L, 48000L})
    for (int channels : {1, 2})
      for (float quality : {0.0f, 0.4f, 0.9f}) {
        StreamOptions o;
        o.rate = rate;
        o.channels = channels;
        o.nominalBitrate = 0;
        o.quality = quality;
        o.samples = 3000;
        library.push_back(vlmtest::EncodeVorbis(o));
      }
  vlmtest::TempDir dir;
  std::vector<std::shared_ptr<const ParsedSetup>> first;
  // The second round starts only after all 36 settings have been read once.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < library.size(); ++i) {
      std::string path = dir.File("f.ogg");
      vlmtest::WriteFile(path, vlmtest::PackVorbis(library[i], (uint32_t)i + 1));
      Figures expected = ByVorbisfile(path);
      EXPECT_TRUE(expected.ok) << i;
      EXPECT_EQ(BySurvey(path), expected) << "file " << i << ", round " << round;
      std::shared_ptr<const ParsedSetup> parse = ParseVorbisSetup(library[i].identification.bytes, library[i].setup.bytes);
      // Shared pointers compare by address, so equality in round 1 means the very same parse was
      // returned. Holding the first round's pointers also keeps those objects alive, so no later
      // parse can take over an address.
      if (round == 0) first.push_back(parse);
      else EXPECT_EQ(parse, first[i]) << "file " << i << ": parsed again";
    }
  }
  // Same length and hash bucket or not, one changed byte is another setup.
  std::vector<uint8_t> changed = library[0].setup.bytes;
  // The length stays the same and one bit differs. The check is on identity, so it does not matter
  // whether the changed setup parses.
  changed.back() ^= 0x80;
  EXPECT_NE(ParseVorbisSetup(library[0].identification.bytes, changed), first[0]);
}

// Damaged copies of a chained file: every byte changed somewhere, or the
// file cut anywhere, reads as vorbisfile reads it.
TEST(VorbisSurvey, GivesVorbisfilesFiguresOnDamagedFiles) {
  Bytes base = vlmtest::Cat(Stream(1, 8000, 4000, {"TITLE=a"}, 4), Stream(2, 11025, 3000, {"TITLE=b"}, 4));
  vlmtest::TempDir dir;
  std::string path = dir.File("f.ogg");
  uint32_t random = 12345;
  // A fixed seed makes the sequence repeatable. The shift drops the low bits, which repeat with
  // short periods in such a generator. The state runs on between cases, so replaying one case
  // needs the draws of those before it.
  auto next = [&] { return (random = random * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < 400; ++i) {
    Bytes damaged = base;
    // Every fourth case cuts the file, to between 0 and size - 1 bytes, so something is always
    // lost.
    if (i % 4 == 3) {
      damaged.resize(next() % base.size());
    } else {
      // Makes one to three changes: case 5 makes three, as 5 % 3 is 2. The XOR value lies in 1 to
      // 255, so each change alters its byte, though two may fall on the same one.
      for (int k = 0; k <= i % 3; ++k) damaged[next() % damaged.size()] ^= (uint8_t)(1 + next() % 255);
    }
    vlmtest::WriteFile(path, damaged);
    Figures expected = ByVorbisfile(path);
    // Stops at the first mismatch, unlike the EXPECT checks in the tests above.
    ASSERT_EQ(BySurvey(path), expected) << "case " << i;
  }
}

}  // namespace
}  // namespace vlm
