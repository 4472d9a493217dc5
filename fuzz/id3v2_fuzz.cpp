// The ID3v2 reader on arbitrary bytes: each input as it is and with its tag
// header claiming each of 2.2, 2.3 and 2.4, plain and unsynchronised, so
// that every version's frame layout, unsynchronisation and compressed
// frames meet the same bytes. Then the file reader and a write of the file.
#include <vector>

#include "fuzz_support.h"
#include "vlm/write_target.h"
#include "id3/id3v2_fields.h"
#include "mpeg/mp3_info.h"

namespace {

void ReadEveryBody(const std::vector<uint8_t>& bytes) {
  vlm::Id3v2Stack stack = vlm::ParseId3v2Stack(bytes);
  vlm::Id3v2Merged merged(stack);
  for (const vlm::Id3v2ParsedTag& tag : stack.tags)
    for (const vlm::Id3v2StoredFrame& f : tag.frames) (void)tag.Body(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  ReadEveryBody(bytes);
  if (size >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
    for (uint8_t major : {2, 3, 4})
      for (uint8_t unsync : {0x00, 0x80}) {
        bytes[3] = major;
        bytes[5] = (uint8_t)((data[5] & 0x7F) | unsync);
        ReadEveryBody(bytes);
      }
  }

  vlm::CMp3Info info;
  vlm::AudioState fields;
  info.ReadTags(vlm::MemoryBytes(data, size), 2, fields);
  const std::string& path = vlmfuzz::ScratchFile(data, size, ".mp3");
  bool written;
  {
    vlm::WriteTarget target(path);
    written = target.ok() && info.id3v2.Write(target, fields).ok();
  }
  if (written) {
    // What was written must read back as a tag, unless there was nothing to write.
    vlm::CId3_2Tag back;
    vlm::AudioState read;
    const std::vector<uint8_t> after = vlmfuzz::Contents(path);
    if (back.Read(vlm::MemoryBytes(after), read) != 1 && info.hasId3v2) __builtin_trap();
  }
  return 0;
}
