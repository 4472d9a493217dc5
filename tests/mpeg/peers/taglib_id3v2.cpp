// What TagLib sees in a file's ID3v2 tag: its version and every frame, one
// line each, pictures by their bytes' checksum.
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  TagLib::MPEG::File file(argv[1], false);
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag(false);
  if (!tag) {
    std::printf("no tag\n");
    return 0;
  }
  std::printf("version 2.%u\n", tag->header()->majorVersion());
  for (TagLib::ID3v2::Frame* frame : tag->frameList()) {
    std::string id(frame->frameID().data(), frame->frameID().size());
    if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame)) {
      uint64_t hash = 1469598103934665603ull;  // FNV-1a of the picture's bytes
      for (char c : picture->picture()) hash = (hash ^ (uint8_t)c) * 1099511628211ull;
      std::printf("%s\t%s %d %s %016llx\n", id.c_str(), picture->mimeType().toCString(true), (int)picture->type(),
                  picture->description().toCString(true), (unsigned long long)hash);
    } else {
      std::printf("%s\t%s\n", id.c_str(), frame->toString().toCString(true));
    }
  }
  return 0;
}
