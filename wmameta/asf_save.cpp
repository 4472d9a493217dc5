#include "asf_save.h"

#include <algorithm>
#include <cerrno>

#include "asf_limits.h"
#include "vlm/fileutil.h"
#include "vlm/growth_padding.h"
#include "vlm/inplace_patch.h"
#include "vlm/opened_file.h"
#include "vlmsonometa2/wma_metadata.h"

namespace vlm::asf {
namespace {

// Empty tag objects are dropped rather than written empty.
void DropEmptyObjects(AsfHeader& header) {
  if (const ContentDescriptionObject* cd = header.contentDescription(); cd && cd->changed() && cd->empty())
    header.Remove(kContentDescription);
  if (const auto* ecd = header.extendedContentDescription(); ecd && ecd->changed() && ecd->attributes().empty())
    header.Remove(kExtendedContentDescription);
}

// The rebuilt header must read back with exactly the values it was given.
bool ReadsBackTheSame(const AsfHeader& edited, const Bytes& rendered) {
  std::unique_ptr<AsfHeader> check = AsfHeader::Parse(rendered.data(), rendered.size());
  if (!check || !check->fileProperties()) return false;
  for (int f = 0; f < kFieldCount; ++f)
    if (ReadField(*check, (WmaField)f) != ReadField(edited, (WmaField)f)) return false;
  std::vector<WmaMarker> a = ReadMarkers(*check), b = ReadMarkers(edited);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].timeMs != b[i].timeMs) return false;
  return check->fileProperties()->fileSize() == edited.fileProperties()->fileSize();
}

// The header as it will be written, or nothing when it does not read back.
Bytes RenderChecked(AsfHeader& header, uint64_t fileSize) {
  header.fileProperties()->SetFileSize(fileSize);
  Bytes rendered = header.Render();
  // A header the reader would refuse is never written.
  if (rendered.size() > kMaxHeaderSize || !ReadsBackTheSame(header, rendered)) return {};
  return rendered;
}

HRESULT LastError() { return WmaErrnoResult(errno != 0 ? errno : EIO); }

bool SameBytesAt(const InPlacePatch& patch, uint64_t offset, const Bytes& expected) {
  Bytes now(expected.size());
  return patch.Read(offset, now.data(), now.size()) == now.size() && now == expected;
}

// One write over the old header; nothing from the Data Object on is touched.
HRESULT WriteInPlace(const std::string& path, const AsfFile& file, const Bytes& header) {
  errno = 0;
  InPlacePatch patch(path);
  if (!patch.ok()) return LastError();
  // The patch opens the file anew: it must still be the file just read.
  if (patch.length() != file.length || !SameBytesAt(patch, 0, file.headerBytes)) return WMA_E_CHANGED;
  patch.Write(0, header);
  errno = 0;
  return patch.Apply() ? S_OK : LastError();
}

// Header and data both come from the one open descriptor, so the new file
// is made from a single state of the original.
HRESULT Rewrite(int fd, const std::string& path, const AsfFile& file, const Bytes& header) {
  errno = 0;
  TempFileBeside temp(path);
  if (!temp.ok()) return LastError();
  errno = 0;
  if (!temp.Write(header.data(), header.size()) ||
      !temp.CopyFrom(fd, (int64_t)file.headerSize, (int64_t)(file.length - file.headerSize)) || !temp.Commit())
    return LastError();
  return S_OK;
}

}  // namespace

void ApplyEdits(AsfHeader& header, const WmaEdits& edits) {
  for (int f = 0; f < kFieldCount; ++f)
    if (edits.fields[f]) WriteField(header, (WmaField)f, *edits.fields[f]);
  if (edits.markers) WriteMarkers(header, *edits.markers);
  DropEmptyObjects(header);
}

HeaderLayout LayOutEditedHeader(AsfFile& file, const WmaEdits& edits) {
  AsfHeader& header = *file.header;
  ApplyEdits(header, edits);
  if (!header.edited()) return {file.headerBytes, true, true};
  if (!header.renderable()) return {};
  uint64_t tail = file.length - file.headerSize;
  header.RemovePadding();
  // The header's length does not depend on the file size it records.
  size_t bare = header.Render().size();
  size_t room = (size_t)file.headerSize;
  if (bare == room || bare + kObjectHeaderSize <= room) {
    if (bare < room) header.AddPadding(room - bare);
    return {RenderChecked(header, file.length), false, true};
  }
  size_t padding = (size_t)GrowthPadding(bare);
  header.AddPadding(padding);
  return {RenderChecked(header, bare + padding + tail), false, false};
}

HRESULT SaveAsfFile(const std::string& path, const WmaEdits& edits) {
  errno = 0;
  OpenedFile original(path, O_RDONLY);
  if (!original.ok()) return LastError();
  return SaveAsfFile(path, FileBytes(original.fd()), edits);
}

HRESULT SaveAsfFile(const std::string& path, const ByteSource& original, const WmaEdits& edits) {
  if (original.Descriptor() < 0) return WMA_E_REFUSED;
  AsfFile file;
  AsfError error = ReadAsfSource(original, &file);
  if (error != kAsfOk && error != kAsfNoAudio) return WMA_E_REFUSED;
  HeaderLayout layout = LayOutEditedHeader(file, edits);
  if (layout.unchanged || layout.bytes == file.headerBytes) return S_FALSE;
  if (layout.bytes.empty()) return WMA_E_REFUSED;
  return layout.inPlace ? WriteInPlace(path, file, layout.bytes) : Rewrite(original.Descriptor(), path, file, layout.bytes);
}

}  // namespace vlm::asf
