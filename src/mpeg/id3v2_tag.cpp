#include "mpeg/id3v2_tag.h"

#include <algorithm>
#include <cstring>

#include "mpeg/id3v2_text.h"
#include "vlm/opened_file.h"
#include "vlm/endian.h"
#include "vlm/fileutil.h"

namespace vlm {

namespace {

struct FrameRow {
  const char* id;
  Id3BodyKind kind;
};

constexpr FrameRow kFrameTable[CId3_2Tag::kRowCount] = {
    {"TIT2", Id3BodyKind::kText}, {"TPE1", Id3BodyKind::kText},    {"TALB", Id3BodyKind::kText},
    {"TRCK", Id3BodyKind::kText}, {"TYER", Id3BodyKind::kText},    {"TCON", Id3BodyKind::kText},
    {"COMM", Id3BodyKind::kComment}, {"TCOM", Id3BodyKind::kText}, {"WXXX", Id3BodyKind::kLink},
    {"TENC", Id3BodyKind::kText}, {"TCOP", Id3BodyKind::kText},    {"TOPE", Id3BodyKind::kText},
};

int RowOf(std::string_view id) {
  for (int i = 0; i < CId3_2Tag::kRowCount; ++i)
    if (id == kFrameTable[i].id) return i;
  return -1;
}

}  // namespace

struct CId3_2Tag::Scan {
  Id3v2TagHeader header;
  int64_t tagSize = 0;
  std::u16string texts[kRowCount];
  bool found[kRowCount] = {};
  std::vector<KeptFrame> kept;
};

CId3_2Tag::~CId3_2Tag() = default;

// Reads the tag at the front of an open file. Every frame must lie inside
// the tag and every body read is bounded by it, so a size field can neither
// take the walk outside the tag nor ask for more memory than the file holds.
bool CId3_2Tag::ScanTag(int fd, int64_t length, Scan& scan) {
  if (length < Id3v2TagHeader::kSize) return false;
  if (ReadAt(fd, scan.header.bytes, Id3v2TagHeader::kSize, 0) != Id3v2TagHeader::kSize) return false;
  scan.tagSize = scan.header.TagSize();
  if (!scan.header.HasMagic() || scan.header.major() != 3 || scan.tagSize > length) return false;

  int64_t pos = Id3v2TagHeader::kSize;
  if (scan.header.flags() & Id3v2TagHeader::kFlagExtendedHeader) {
    // The ID3v2.3 extended header: its size excludes its own four size bytes.
    uint8_t size[4];
    if (ReadAt(fd, size, 4, pos) != 4) return true;
    pos += 4 + (int64_t)LoadBE32(size);
  }
  // Frames of an unsynchronised tag are not stored as they read; copying
  // them into a tag without that flag would corrupt them.
  bool keepOthers = !(scan.header.flags() & Id3v2TagHeader::kFlagUnsynchronisation);

  std::vector<uint8_t> body;
  while (pos + Id3v2FrameHeader::kSize <= scan.tagSize) {
    Id3v2FrameHeader frame;
    if (ReadAt(fd, frame.bytes, Id3v2FrameHeader::kSize, pos) != Id3v2FrameHeader::kSize) break;
    uint32_t size = frame.bodySize();
    if (size < 1) break;  // the padding
    int64_t end = pos + Id3v2FrameHeader::kSize + (int64_t)size;
    if (end > scan.tagSize) break;
    int row = RowOf(frame.id());
    bool keep = row < 0 && frame.HasValidId();
    if (row >= 0) {
      body.resize(size);
      if (ReadAt(fd, body.data(), size, pos + Id3v2FrameHeader::kSize) != size) break;
      if (auto text = ParseId3Body(kFrameTable[row].kind, body.data(), body.size())) {
        // A comment or link with a descriptor is someone else's (players keep
        // normalisation data in such COMM frames): keep it, do not show it.
        if (!text->emptyDescriptor) keep = true;
        else {
          scan.texts[row] = std::move(text->text);
          scan.found[row] = true;
        }
      }
    }
    if (keep && keepOthers) scan.kept.push_back({pos, end - pos});
    pos = end;
  }
  return true;
}

int CId3_2Tag::Read(const std::string& path) {
  OpenedFile file(path, O_RDONLY);
  if (!file.ok()) return 0;
  fileLength = std::max<int64_t>(0, file.Length());
  Scan scan;
  bool accepted = ScanTag(file.fd(), fileLength, scan);
  header = scan.header;
  tagSize = scan.tagSize;
  if (!accepted) return 0;
  for (int i = 0; i < kRowCount; ++i)
    if (scan.found[i]) frameText[i] = std::move(scan.texts[i]);
  return 1;
}

std::vector<uint8_t> CId3_2Tag::RenderFrames() const {
  std::vector<uint8_t> out;
  for (int i = 0; i < kRowCount; ++i) {
    std::vector<uint8_t> body = RenderId3Body(kFrameTable[i].kind, frameText[i]);
    Id3v2FrameHeader frame = Id3v2FrameHeader::For(kFrameTable[i].id, (uint32_t)body.size());
    out.insert(out.end(), frame.bytes, frame.bytes + Id3v2FrameHeader::kSize);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

int CId3_2Tag::Write(const std::string& path) {
  OpenedFile original(path, O_RDONLY);
  int64_t length = original.Length();
  if (length < 0) return 0;
  Scan existing;
  int64_t skip = ScanTag(original.fd(), length, existing) ? existing.tagSize : 0;

  std::vector<uint8_t> frames = RenderFrames();
  int64_t keptBytes = 0;
  for (const KeptFrame& k : existing.kept) keptBytes += k.length;
  int64_t bodySize = (int64_t)frames.size() + keptBytes + kPadding;
  if (bodySize > Id3v2TagHeader::kMaxBodySize) return 0;  // cannot be told in the header

  TempFileBeside temp(path);
  if (!temp.ok()) return 0;
  Id3v2TagHeader newHeader = Id3v2TagHeader::ForBody((uint32_t)bodySize);
  static const uint8_t kZeros[kPadding] = {};
  bool ok = temp.Write(newHeader.bytes, Id3v2TagHeader::kSize) && temp.Write(frames.data(), frames.size());
  for (const KeptFrame& k : existing.kept) ok = ok && temp.CopyFrom(original.fd(), k.offset, k.length);
  ok = ok && temp.Write(kZeros, kPadding) && temp.CopyFrom(original.fd(), skip, length - skip);
  if (!ok || !temp.Commit()) return 0;
  header = newHeader;
  tagSize = bodySize + Id3v2TagHeader::kSize;
  return 1;
}

}  // namespace vlm
