/*
 * Gathers what an MP4 file says about its first sound track into one Mp4Audio. Values are layered:
 * the sample entry gives channels, depth and rate, and the codec's own configuration then
 * overrides them. The sample table gives the byte total, to which the fragments add theirs; they
 * supply the duration only when the media header has none. Most missing or unreadable boxes just
 * leave defaults, so a sparse track is still reported. The track id must be read before the
 * fragments, which are matched by it.
 */
#include "mp4/mp4_track.h"

#include "mp4/aac_config.h"
#include "mp4/body_reader.h"
#include "vlm/endian.h"
#include "vlm/trace.h"

namespace vlm {
namespace {

// The small boxes read whole: headers, sample descriptions, decoder configurations.
constexpr size_t kMaxSmallBody = 1 << 16;
// The block the sample size table is summed in.
constexpr size_t kSizeBlock = 1 << 16;
// The largest track run read whole (a million samples with every field).
constexpr size_t kMaxRunBody = 16 << 20;

// Takes an optional box so that the result of a search can be passed straight in; an absent box
// and an unreadable one both give nothing.
std::optional<std::vector<uint8_t>> SmallBody(const ByteSource& bytes, const std::optional<Mp4Box>& box) {
  if (!box) return std::nullopt;
  return ReadBody(bytes, *box, kMaxSmallBody);
}

// The length of an MPEG-4 descriptor: up to four bytes of seven bits each.
size_t DescriptorLength(BodyReader& in) {
  size_t length = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t b = in.U8();
    // The top bit says that another byte follows. 0x81 0x05 gives 1 << 7 | 5 = 133, and the padded
    // form 0x80 0x80 0x80 0x22 gives 34.
    length = length << 7 | (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  return length;
}

// esds: the ES descriptor, its decoder configuration and the AudioSpecificConfig in that.
void ReadEsds(std::span<const uint8_t> body, Mp4Audio& audio) {
  BodyReader in(body);
  in.Skip(4);  // version and flags
  if (in.U8() != 0x03) return;
  // The nested reader gets only this descriptor's bytes, so the lengths inside are measured
  // against it and not against the whole box.
  BodyReader es(in.Bytes(DescriptorLength(in)));
  es.Skip(2);  // ES_ID
  uint8_t flags = es.U8();
  // The three optional fields stand in this fixed order, each present only when its flag is set.
  // Missing one would shift every descriptor after it.
  if (flags & 0x80) es.Skip(2);
  if (flags & 0x40) es.Skip(es.U8());
  if (flags & 0x20) es.Skip(2);
  while (es.ok() && es.left() > 0) {
    uint8_t tag = es.U8();
    // The body is taken before the tag is tested, so that an unwanted descriptor is stepped over
    // whole.
    BodyReader part(es.Bytes(DescriptorLength(es)));
    if (tag != 0x04) continue;
    part.Skip(1 + 1 + 3 + 4);  // object type, stream type, buffer size, maximum bitrate
    uint32_t average = part.U32();
    // Stored before the AudioSpecificConfig is looked at, so the bitrate survives when that is
    // missing or cannot be parsed.
    if (part.ok()) audio.averageBitrate = average;
    if (part.U8() != 0x05) return;
    std::span<const uint8_t> config = part.Bytes(DescriptorLength(part));
    if (std::optional<AacConfig> aac = ParseAacConfig(config)) {
      audio.audioObjectType = aac->objectType;
      audio.sbr = aac->sbr;
      audio.ps = aac->ps;
      // A rate or channel count of 0 from the configuration leaves the sample entry's value
      // standing.
      if (aac->sampleRate) audio.sampleRate = aac->sampleRate;
      if (aac->channels) audio.channels = aac->channels;
    }
    return;
  }
}

// alac: the ALACSpecificConfig after the full box header.
void ReadAlacCookie(std::span<const uint8_t> body, Mp4Audio& audio) {
  BodyReader in(body);
  in.Skip(4 + 4 + 1);  // version and flags, frame length, compatible version
  uint8_t depth = in.U8();
  in.Skip(3);  // the rice parameters
  uint8_t channels = in.U8();
  in.Skip(2 + 4 + 4);  // maximum run, maximum frame bytes, average bitrate
  uint32_t rate = in.U32();
  // The fields are stored only once all 28 bytes have been read; a shorter cookie leaves the
  // sample entry's figures untouched.
  if (!in.ok()) return;
  audio.bitsPerSample = depth;
  audio.channels = channels;
  audio.sampleRate = rate;
}

// The fields of an audio sample entry before its children: the common eight
// bytes, then the sound description of version 0, 1 or 2.
uint64_t ReadSoundDescription(std::span<const uint8_t> body, Mp4Audio& audio) {
  // Returns where the children start, counted from the start of the entry's body, which is the
  // form that FindChild takes as skip.
  BodyReader in(body);
  in.Skip(8);
  uint16_t version = in.U16();
  in.Skip(2 + 4);
  uint16_t channels = in.U16();
  uint16_t sampleSize = in.U16();
  in.Skip(4);
  // The rate is 16.16 fixed point: 0xAC440000 is 44100.
  uint32_t rate = in.U32() >> 16;
  // With the fields cut off, the end of the body is returned, so the search for children finds
  // none.
  if (!in.ok()) return body.size();
  audio.channels = channels;
  audio.bitsPerSample = sampleSize;
  audio.sampleRate = rate;
  if (version == 2) {
    in.Skip(4);
    uint64_t bits = in.U64();
    double wide;
    static_assert(sizeof wide == sizeof bits);
    // Version 2 stores the rate as a 64-bit float, so the bits are copied and not converted.
    __builtin_memcpy(&wide, &bits, sizeof wide);
    uint32_t channels2 = in.U32();
    // The range test keeps the cast to 32 bits defined; a NaN fails it too, and the rate from the
    // fixed-point field stays.
    if (in.ok() && wide > 0 && wide < 4e9) audio.sampleRate = (uint32_t)wide;
    if (in.ok()) audio.channels = channels2;
    return 64;
  }
  // The common fields take 28 bytes, and version 1 adds four 32-bit ones, 28 + 16 = 44.
  return version == 1 ? 44 : 28;
}

void ReadSampleDescription(const ByteSource& bytes, const Mp4Box& stbl, Mp4Audio& audio) {
  std::optional<Mp4Box> stsd = FindChild(bytes, stbl, BoxType("stsd"));
  if (!stsd) return;
  BoxWalk entries(bytes, *stsd, 8);  // version, flags and entry count
  // Only the first sample description is used, even if the track has several.
  std::optional<Mp4Box> entry = entries.Next();
  if (!entry) return;
  // Set before the body is read, so that the type is known even when the rest is not.
  audio.sampleEntry = entry->type;
  std::optional<std::vector<uint8_t>> body = SmallBody(bytes, entry);
  if (!body) return;
  uint64_t childrenAt = ReadSoundDescription(*body, audio);
  if (entry->is(BoxType("mp4a"))) {
    audio.codec = Mp4Codec::Aac;
    audio.bitsPerSample = 16;  // what the decoder gives
    std::optional<Mp4Box> esds = FindChild(bytes, *entry, BoxType("esds"), childrenAt);
    // QuickTime files may wrap the esds box in a wave box.
    if (!esds)
      if (std::optional<Mp4Box> wave = FindChild(bytes, *entry, BoxType("wave"), childrenAt))
        esds = FindChild(bytes, *wave, BoxType("esds"));
    if (std::optional<std::vector<uint8_t>> config = SmallBody(bytes, esds)) ReadEsds(*config, audio);
  } else if (entry->is(BoxType("alac"))) {
    audio.codec = Mp4Codec::Alac;
    // The configuration box has the same type as the sample entry that holds it.
    if (std::optional<std::vector<uint8_t>> cookie = SmallBody(bytes, FindChild(bytes, *entry, BoxType("alac"), childrenAt)))
      ReadAlacCookie(*cookie, audio);
  } else {
    audio.codec = Mp4Codec::Other;
  }
}

// The sizes of the sample size table added up, read in blocks.
uint64_t SampleBytes(const ByteSource& bytes, const Mp4Box& stbl) {
  std::optional<Mp4Box> stsz = FindChild(bytes, stbl, BoxType("stsz"));
  if (!stsz || stsz->bodySize() < 12) return 0;
  uint8_t head[12];
  if (bytes.ReadAt(stsz->bodyOffset(), head, sizeof head) != sizeof head) return 0;
  uint32_t fixed = LoadBE32(head + 4);
  uint64_t count = LoadBE32(head + 8);
  // count is 64 bits wide, so this product of two 32-bit values cannot overflow.
  if (fixed) return fixed * count;
  // The count is held to the entries that fit in the box: a body of 412 bytes has room for (412 -
  // 12) / 4 = 100, whatever the header claims.
  count = std::min<uint64_t>(count, (stsz->bodySize() - 12) / 4);
  uint64_t total = 0;
  std::vector<uint8_t> block;
  for (uint64_t done = 0; done < count;) {
    // A block holds at most 65536 / 4 = 16384 entries, so memory stays small for a long track.
    size_t n = (size_t)std::min<uint64_t>(count - done, kSizeBlock / 4);
    block.resize(n * 4);
    // A failed read ends the sum, and the blocks added so far still count.
    if (bytes.ReadAt(stsz->bodyOffset() + 12 + done * 4, block.data(), block.size()) != block.size()) break;
    for (size_t i = 0; i < n; ++i) total += LoadBE32(block.data() + i * 4);
    done += n;
  }
  return total;
}

std::vector<uint32_t> ChapterTracks(const ByteSource& bytes, const Mp4Box& trak) {
  std::vector<uint32_t> ids;
  std::optional<Mp4Box> chap = FindPath(bytes, trak, {BoxType("tref"), BoxType("chap")});
  if (!chap) return ids;
  // The body is a plain array of 32-bit ids. Their order is kept, and one to three stray bytes at
  // the end are ignored.
  if (std::optional<std::vector<uint8_t>> body = SmallBody(bytes, chap))
    for (size_t i = 0; i + 4 <= body->size(); i += 4) ids.push_back(LoadBE32(body->data() + i));
  return ids;
}

// The defaults of a track's fragments from moov/mvex/trex.
struct TrackDefaults {
  uint32_t duration = 0;
  uint32_t size = 0;
};

TrackDefaults ReadTrex(const ByteSource& bytes, const Mp4Box& moov, uint32_t trackId) {
  TrackDefaults defaults;
  std::optional<Mp4Box> mvex = FindChild(bytes, moov, BoxType("mvex"));
  if (!mvex) return defaults;
  BoxWalk walk(bytes, *mvex);
  while (std::optional<Mp4Box> box = walk.Next()) {
    if (!box->is(BoxType("trex"))) continue;
    std::optional<std::vector<uint8_t>> body = SmallBody(bytes, box);
    if (!body) continue;
    BodyReader in(*body);
    in.Skip(4);
    uint32_t id = in.U32();
    in.Skip(4);
    uint32_t duration = in.U32();
    uint32_t size = in.U32();
    // The first complete trex with this id wins; without one, both defaults stay 0.
    if (in.ok() && id == trackId) return {duration, size};
  }
  return defaults;
}

// One track fragment's samples: their durations and sizes added up.
void AddTrackFragment(const ByteSource& bytes, const Mp4Box& traf, uint32_t trackId, TrackDefaults defaults,
                      uint64_t& duration, uint64_t& size) {
  BoxWalk walk(bytes, traf);
  while (std::optional<Mp4Box> box = walk.Next()) {
    if (box->is(BoxType("tfhd"))) {
      std::optional<std::vector<uint8_t>> body = SmallBody(bytes, box);
      if (!body) return;
      BodyReader in(*body);
      uint32_t flags = in.U32() & 0xFFFFFF;
      // A fragment of another track is left here, before its runs are reached, as tfhd precedes
      // them.
      if (in.U32() != trackId) return;
      if (flags & 0x01) in.Skip(8);
      if (flags & 0x02) in.Skip(4);
      // defaults is this call's own copy, so what tfhd overrides holds for this fragment only and
      // the next starts again from trex.
      if (flags & 0x08) defaults.duration = in.U32();
      if (flags & 0x10) defaults.size = in.U32();
      if (!in.ok()) return;
    } else if (box->is(BoxType("trun"))) {
      std::optional<std::vector<uint8_t>> body = ReadBody(bytes, *box, kMaxRunBody);
      if (!body) continue;
      BodyReader in(*body);
      uint32_t flags = in.U32() & 0xFFFFFF;
      uint32_t count = in.U32();
      // The flags tell which optional fields are there: first the data offset and the first
      // sample's flags, then up to four fields per sample. Those not needed must still be skipped
      // to stay in step.
      if (flags & 0x01) in.Skip(4);
      if (flags & 0x04) in.Skip(4);
      for (uint32_t i = 0; i < count && in.ok(); ++i) {
        // A field absent from the run comes from the defaults: three samples with only sizes
        // given, 300, 310 and 290, and a default duration of 1024 add 3072 to duration and 900 to
        // size.
        uint32_t d = flags & 0x100 ? in.U32() : defaults.duration;
        uint32_t s = flags & 0x200 ? in.U32() : defaults.size;
        if (flags & 0x400) in.Skip(4);
        if (flags & 0x800) in.Skip(4);
        // A sample whose fields are cut off is not counted, while those before it are.
        if (!in.ok()) break;
        duration += d;
        size += s;
      }
    }
  }
}

// The fragments behind moov: their samples of the track added up.
void AddFragments(const ByteSource& bytes, const Mp4Box& moov, Mp4Audio& audio) {
  TrackDefaults defaults = ReadTrex(bytes, moov, audio.trackId);
  uint64_t duration = 0, size = 0;
  BoxWalk top(bytes, WholeFile(bytes));
  while (std::optional<Mp4Box> box = top.Next()) {
    if (!box->is(BoxType("moof"))) continue;
    BoxWalk trafs(bytes, *box);
    while (std::optional<Mp4Box> traf = trafs.Next())
      if (traf->is(BoxType("traf"))) AddTrackFragment(bytes, *traf, audio.trackId, defaults, duration, size);
  }
  VLM_TRACE("mp4: fragments hold %llu units of time and %llu bytes of the audio track", (unsigned long long)duration,
            (unsigned long long)size);
  // A duration from the header wins over the sum. The bytes are added in either case, because the
  // sample table in moov does not list the samples of the fragments.
  if (!audio.duration) audio.duration = duration;
  audio.audioBytes += size;
}

}  // namespace

uint32_t FullBoxHeader(const ByteSource& bytes, const Mp4Box& box) {
  uint8_t head[4] = {};
  // An unreadable header gives 0, the same as version 0 with no flags. Otherwise the version is
  // the top byte: 0x01000007 is version 1 with flags 7.
  if (box.bodySize() < 4 || bytes.ReadAt(box.bodyOffset(), head, 4) != 4) return 0;
  return LoadBE32(head);
}

std::optional<MediaTime> ReadMediaHeader(const ByteSource& bytes, const Mp4Box& trak) {
  std::optional<std::vector<uint8_t>> body = SmallBody(bytes, FindPath(bytes, trak, {BoxType("mdia"), BoxType("mdhd")}));
  if (!body) return std::nullopt;
  BodyReader in(*body);
  uint8_t version = in.U8();
  in.Skip(3);
  MediaTime time;
  if (version == 1) {
    // Version 1 has 64-bit creation and modification times before the time scale, 16 bytes in
    // place of 8.
    in.Skip(16);
    time.timescale = in.U32();
    time.duration = in.U64();
  } else {
    in.Skip(8);
    time.timescale = in.U32();
    time.duration = in.U32();
    // With 0, AddFragments may fill the duration in.
    if (time.duration == 0xFFFFFFFF) time.duration = 0;  // unknown
  }
  if (!in.ok()) return std::nullopt;
  return time;
}

std::optional<uint32_t> ReadTrackId(const ByteSource& bytes, const Mp4Box& trak) {
  std::optional<std::vector<uint8_t>> body = SmallBody(bytes, FindChild(bytes, trak, BoxType("tkhd")));
  if (!body) return std::nullopt;
  BodyReader in(*body);
  uint8_t version = in.U8();
  // As in the media header, the version sets the width of the two times before the id.
  in.Skip(3 + (version == 1 ? 16 : 8));
  uint32_t id = in.U32();
  if (!in.ok()) return std::nullopt;
  return id;
}

uint32_t ReadHandler(const ByteSource& bytes, const Mp4Box& trak) {
  std::optional<Mp4Box> hdlr = FindPath(bytes, trak, {BoxType("mdia"), BoxType("hdlr")});
  uint8_t body[12];
  // A missing or short box gives 0, which equals none of the handler types that callers compare
  // with.
  if (!hdlr || hdlr->bodySize() < 12 || bytes.ReadAt(hdlr->bodyOffset(), body, 12) != 12) return 0;
  return LoadBE32(body + 8);
}

std::optional<Mp4Audio> ReadAudioTrack(const ByteSource& bytes, const Mp4Box& moov) {
  BoxWalk walk(bytes, moov);
  while (std::optional<Mp4Box> trak = walk.Next()) {
    if (!trak->is(BoxType("trak")) || ReadHandler(bytes, *trak) != BoxType("soun")) continue;
    Mp4Audio audio;
    audio.trackId = ReadTrackId(bytes, *trak).value_or(0);
    if (std::optional<MediaTime> time = ReadMediaHeader(bytes, *trak)) {
      audio.timescale = time->timescale;
      audio.duration = time->duration;
    }
    if (std::optional<Mp4Box> stbl = FindPath(bytes, *trak, {BoxType("mdia"), BoxType("minf"), BoxType("stbl")})) {
      ReadSampleDescription(bytes, *stbl, audio);
      // This assigns the total, so it has to come before AddFragments, which adds to it.
      audio.audioBytes = SampleBytes(bytes, *stbl);
    }
    audio.chapterTracks = ChapterTracks(bytes, *trak);
    if (FindChild(bytes, moov, BoxType("mvex"))) AddFragments(bytes, moov, audio);
    // Done last, when neither the sample entry nor the codec configuration gave a rate; audio
    // tracks commonly use their sample rate as the time scale.
    if (!audio.sampleRate) audio.sampleRate = audio.timescale;
    return audio;
  }
  return std::nullopt;
}

}  // namespace vlm
