// TagLib as a peer of the Ogg and WMA writes: sets the title through the
// format-independent tag and saves, as TagLib's own tools do.
#include <taglib/fileref.h>
#include <taglib/tag.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  TagLib::FileRef file(argv[1], false);
  if (file.isNull() || !file.tag()) return 1;
  file.tag()->setTitle(TagLib::String(argv[2], TagLib::String::UTF8));
  return file.save() ? 0 : 1;
}
