// The ID3v2 reader on arbitrary files, and a rewrite that keeps the frames it
// does not manage.
#include "fuzz_support.h"
#include "mpeg/id3v2_tag.h"
#include "mpeg/mp3_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = vlmfuzz::ScratchFile(data, size, ".mp3");
  vlm::CMp3Info info;
  info.ReadTags(path, 2);
  info.GenreFromText();
  if (info.id3v2.Write(path)) {
    // What was written must read back as a tag.
    vlm::CId3_2Tag back;
    if (back.Read(path) != 1) __builtin_trap();
  }
  return 0;
}
