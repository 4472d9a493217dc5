// What TagLib sees in a file's ID3v2 tag: its version and every frame, one
// line each, pictures by their bytes' checksum. A ".wav" file is read as
// RIFF WAVE, whose tag lies in an "ID3 " or "id3 " chunk.
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string path = argv[1];
  bool wave = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
  std::unique_ptr<TagLib::MPEG::File> mpeg(wave ? nullptr : new TagLib::MPEG::File(argv[1], false));
  std::unique_ptr<TagLib::RIFF::WAV::File> wav(wave ? new TagLib::RIFF::WAV::File(argv[1], false) : nullptr);
  TagLib::ID3v2::Tag* tag = wave ? (wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr) : mpeg->ID3v2Tag(false);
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
