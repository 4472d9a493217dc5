#include "asf_save.h"

#include "vlm/fileutil.h"
#include "vlm/opened_file.h"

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

}  // namespace

void ApplyEdits(AsfHeader& header, const WmaEdits& edits) {
  for (int f = 0; f < kFieldCount; ++f)
    if (edits.fields[f]) WriteField(header, (WmaField)f, *edits.fields[f]);
  if (edits.markers) WriteMarkers(header, *edits.markers);
  DropEmptyObjects(header);
}

Bytes RenderEditedHeader(AsfFile& file, const WmaEdits& edits) {
  AsfHeader& header = *file.header;
  ApplyEdits(header, edits);
  if (!header.renderable()) return {};
  uint64_t tail = file.length - file.headerSize;
  // The header's size does not depend on the file size it records.
  Bytes rendered = header.Render();
  header.fileProperties()->SetFileSize(rendered.size() + tail);
  rendered = header.Render();
  if (!ReadsBackTheSame(header, rendered)) return {};
  return rendered;
}

namespace {

// Header and data both come from the one open descriptor, so the new file
// is made from a single state of the original.
HRESULT SaveFromDescriptor(int fd, const std::string& path, const WmaEdits& edits) {
  AsfFile file;
  AsfError error = ReadAsfDescriptor(fd, &file);
  if (error != kAsfOk && error != kAsfNoAudio) return E_FAIL;
  Bytes header = RenderEditedHeader(file, edits);
  if (header.empty()) return E_FAIL;
  if (header == file.headerBytes) return S_OK;

  TempFileBeside temp(path);
  if (!temp.ok() || !temp.Write(header.data(), header.size()) ||
      !temp.CopyFrom(fd, (int64_t)file.headerSize, (int64_t)(file.length - file.headerSize)) || !temp.Commit())
    return E_FAIL;
  return S_OK;
}

}  // namespace

HRESULT SaveAsfFile(const std::string& path, const WmaEdits& edits) {
  OpenedFile original(path, O_RDONLY);
  if (!original.ok()) return E_ACCESSDENIED;
  return SaveFromDescriptor(original.fd(), path, edits);
}

}  // namespace vlm::asf
