// TagLib as a peer of the ID3v2 writes: sets the title of an MPEG file's
// ID3v2 tag and saves it in the tag's own version.
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  TagLib::MPEG::File file(argv[1], false);
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
  unsigned version = tag->header()->majorVersion() == 3 ? 3 : 4;
  tag->setTitle(TagLib::String(argv[2], TagLib::String::UTF8));
  return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
                   version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4) ? 0 : 1;
}
