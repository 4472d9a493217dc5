#include "id3/id3v2_frames.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "vlm/endian.h"

namespace vlm {

namespace {

// A frame that would inflate to more than this is not read: the texts the
// component reads are far smaller, and a hostile size must not decide how
// much memory is taken.
constexpr size_t kMaxInflated = 16u << 20;

// Where the frames begin in the area: behind the extended header, if any.
// Past the area when that header claims more than there is. Some taggers set
// the flag and write no extended header: when the area begins with a frame
// ID (an extended header's size begins with a zero byte) the header is taken
// as absent, as other readers take it.
size_t FramesStart(const Id3v2ParsedTag& tag) {
  if (tag.major() == 2 || !(tag.header.flags() & Id3v2TagHeader::kFlagExtendedHeader)) return 0;
  const std::vector<uint8_t>& a = tag.area;
  if (a.size() < 4) return a.size();
  if (IsValidFrameId(a.data(), 4)) return 0;
  // 2.3 counts the size without its own four bytes; 2.4 with them, in 7-bit digits.
  uint64_t size = tag.major() == 3 ? 4 + (uint64_t)LoadBE32(a.data()) : (uint64_t)LoadSynchsafe32(a.data());
  return (size_t)std::min<uint64_t>(std::max<uint64_t>(size, 4), a.size());
}

// 2.4 writers that give plain sizes instead of 7-bit digits are common: a
// size is taken as plain when the 7-bit reading does not land on the next
// frame, on padding or on the end, and the plain one does.
bool LandsOnFrameOrPadding(const std::vector<uint8_t>& area, uint64_t next) {
  if (next == area.size()) return true;
  if (next > area.size()) return false;
  if (area[next] == 0) return true;
  return next + 4 <= area.size() && IsValidFrameId(area.data() + next, 4);
}

void ReadFrames(Id3v2ParsedTag& tag) {
  const std::vector<uint8_t>& a = tag.area;
  Id3v2FrameLayout layout = FrameLayoutOf(tag.major());
  size_t pos = FramesStart(tag);
  tag.framesEnd = pos;
  while (pos < a.size()) {
    const uint8_t* h = a.data() + pos;
    // Padding ends the frames; bytes that are not a frame stop the walk.
    if (h[0] == 0) break;
    if (pos + (size_t)layout.headerSize > a.size() || !IsValidFrameId(h, layout.idSize)) {
      tag.stoppedAtJunk = true;
      break;
    }
    Id3v2StoredFrame f;
    f.id.assign(reinterpret_cast<const char*>(h), (size_t)layout.idSize);
    f.offset = pos;
    f.headerSize = (size_t)layout.headerSize;
    const uint8_t* s = h + layout.idSize;
    uint64_t size;
    if (tag.major() == 2) {
      size = ((uint32_t)s[0] << 16) | ((uint32_t)s[1] << 8) | s[2];
    } else {
      f.flags = LoadBE16(s + 4);
      size = LoadBE32(s);
      if (tag.major() == 4) {
        uint64_t synchsafe = LoadSynchsafe32(s);
        uint64_t bodyAt = pos + f.headerSize;
        bool plain = !IsSynchsafe32(s) || (synchsafe != size && !LandsOnFrameOrPadding(a, bodyAt + synchsafe) &&
                                           LandsOnFrameOrPadding(a, bodyAt + size));
        f.plainSize = plain && synchsafe != size;
        if (!plain) size = synchsafe;
      }
    }
    // A frame that claims more than the tag holds stops the walk; the
    // frames before it count.
    if (size > a.size() - pos - f.headerSize) {
      tag.stoppedAtJunk = true;
      break;
    }
    pos += f.headerSize + (size_t)size;
    tag.framesEnd = pos;
    // A frame without a body holds nothing: skipped, as other readers do,
    // and the walk goes on.
    if (size == 0) continue;
    f.bodySize = (size_t)size;
    tag.frames.push_back(std::move(f));
  }
}

}  // namespace

std::vector<uint8_t> RemoveUnsynchronisation(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0x00) ++i;
  }
  return out;
}

std::optional<std::vector<uint8_t>> InflateBounded(std::span<const uint8_t> data, size_t limit) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  std::vector<uint8_t> out(std::min<size_t>(std::max<size_t>(limit, 1), 64 * 1024));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = (uInt)std::min<size_t>(data.size(), UINT32_MAX);
  int rc = Z_OK;
  size_t produced = 0;
  while (rc == Z_OK) {
    if (produced == out.size()) {
      // One byte past the limit tells an overlong stream from an exact one.
      if (out.size() > limit) break;
      out.resize(std::min(out.size() * 2, limit + 1));
    }
    z.next_out = out.data() + produced;
    z.avail_out = (uInt)(out.size() - produced);
    rc = inflate(&z, Z_NO_FLUSH);
    produced = out.size() - z.avail_out;
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // the data ends before the stream does
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END || produced > limit) return std::nullopt;
  out.resize(produced);
  return out;
}

Id3v2ParsedTag ParseId3v2Tag(std::span<const uint8_t> bytes) {
  Id3v2ParsedTag tag;
  if (bytes.size() < 3 || std::memcmp(bytes.data(), "ID3", 3) != 0) return tag;
  tag.status = Id3v2ParsedTag::Status::kUnreadable;
  if (bytes.size() < (size_t)Id3v2TagHeader::kSize) return tag;
  std::memcpy(tag.header.bytes, bytes.data(), Id3v2TagHeader::kSize);
  if (!tag.header.IsKnownVersion()) return tag;
  // 2.2 names a compression of the whole tag that no scheme was ever given for.
  if (tag.major() == 2 && (tag.header.flags() & Id3v2TagHeader::kFlagExtendedHeader)) return tag;
  tag.totalSize = tag.header.TotalSize();
  if ((uint64_t)tag.totalSize > bytes.size()) return tag;
  std::span<const uint8_t> body = bytes.subspan(Id3v2TagHeader::kSize, (size_t)tag.header.TagSize() - Id3v2TagHeader::kSize);
  // Up to 2.3 the whole tag is unsynchronised; 2.4 does it frame by frame.
  if (tag.major() <= 3 && (tag.header.flags() & Id3v2TagHeader::kFlagUnsynchronisation))
    tag.area = RemoveUnsynchronisation(body);
  else
    tag.area.assign(body.begin(), body.end());
  tag.status = Id3v2ParsedTag::Status::kRead;
  ReadFrames(tag);
  return tag;
}

std::optional<std::vector<uint8_t>> Id3v2ParsedTag::Body(const Id3v2StoredFrame& f) const {
  std::span<const uint8_t> body = StoredBody(f);
  if (major() == 2) return std::vector<uint8_t>(body.begin(), body.end());
  Id3v2FrameFlags flags = Id3v2FrameFlags::Of(major(), f.flags);
  if (flags.encrypted) return std::nullopt;
  size_t at = 0;
  uint64_t stated = kMaxInflated;  // what a compressed frame inflates to
  if (major() == 3) {
    // The inflated size, then the group byte, in the order of their flags.
    if (flags.compressed) {
      if (body.size() < 4) return std::nullopt;
      stated = LoadBE32(body.data());
      at += 4;
    }
    if (flags.grouped) ++at;
  } else {
    if (flags.grouped) ++at;
    if (flags.dataLength) {
      if (body.size() < at + 4) return std::nullopt;
      stated = LoadSynchsafe32(body.data() + at);
      at += 4;
    }
  }
  if (at > body.size()) return std::nullopt;
  std::span<const uint8_t> data = body.subspan(at);
  std::vector<uint8_t> plain;
  if (flags.unsynchronised || framesUnsynchronised()) plain = RemoveUnsynchronisation(data);
  else plain.assign(data.begin(), data.end());
  if (!flags.compressed) return plain;
  if (stated > kMaxInflated) return std::nullopt;
  return InflateBounded(plain, (size_t)stated);
}

}  // namespace vlm
