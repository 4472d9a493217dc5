// The ASF header parser, the tag and marker readers and the header rebuild
// on arbitrary bytes; a rebuilt header must parse again.
#include "asf_save.h"
#include "audio_info.h"
#include "fuzz_support.h"
#include "wma_metadata_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vlm::asf;
  AsfFile file;
  ReadAsfBytes(data, size, &file);
  if (file.header) {
    DescribeAudio(file);
    for (int f = 0; f < kFieldCount; ++f) ReadField(*file.header, (WmaField)f);
    ReadMarkers(*file.header);
    WmaEdits edits;
    for (int f = 0; f < kFieldCount; ++f) edits.fields[f] = (f % 3 == 0) ? u"" : u"12";
    edits.markers = std::vector<WmaMarker>{{u"m", 1000}, {u"", 0}};
    uint64_t storedSize = file.headerSize;
    HeaderLayout layout = LayOutEditedHeader(file, edits);
    const Bytes& rebuilt = layout.bytes;
    if (!rebuilt.empty() && !AsfHeader::Parse(rebuilt.data(), rebuilt.size())) __builtin_trap();
    // An in-place header takes exactly the old one's place.
    if (layout.inPlace && !rebuilt.empty() && rebuilt.size() != storedSize) __builtin_trap();
  }

  // The object on the same bytes, read from memory and written back into a file.
  IWmaMetadata* m = nullptr;
  CWmaMetadata::Create(IID_IWmaMetadata, reinterpret_cast<void**>(&m));
  if (!m) return 0;
  IWmaMetadataBytes* bytes = nullptr;
  m->QueryInterface(IID_IWmaMetadataBytes, reinterpret_cast<void**>(&bytes));
  if (!bytes) __builtin_trap();
  const vlm::MemoryBytes input(data, size);
  bytes->OpenBytes(&input);
  bytes->Release();
  const std::string& path = vlmfuzz::ScratchFile(data, size, ".wma");
  std::u16string wide(path.begin(), path.end());
  BSTR name = SysAllocStringLen(wide.data(), (UINT)wide.size());
  m->put_Title(name);
  m->AddMarker(name, 2);
  m->SaveFile(name);
  SysFreeString(name);
  m->Release();
  return 0;
}
