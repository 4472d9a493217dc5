// The TagLib peer of the comparison: reads the audio properties and tags of
// every file named, as `sonometa2 info` does, and prints a line for each.
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  bool accurate = argc > 1 && std::string(argv[1]) == "--accurate";
  for (int i = accurate ? 2 : 1; i < argc; ++i) {
    TagLib::FileRef f(argv[i], true, accurate ? TagLib::AudioProperties::Accurate : TagLib::AudioProperties::Average);
    if (f.isNull()) {
      std::printf("%s\t-\n", argv[i]);
      continue;
    }
    const TagLib::AudioProperties* p = f.audioProperties();
    TagLib::Tag* t = f.tag();
    std::printf("%s\t%d\t%d\t%s\t%s\n", argv[i], p ? p->lengthInMilliseconds() : 0, p ? p->bitrate() : 0,
                t ? t->title().toCString(true) : "", t ? t->artist().toCString(true) : "");
  }
  return 0;
}
