// TagLib as a maker of WAVE files with an ID3v2 chunk: sets the fields
// given as key=value (title, artist, album, comment, genre, year, track) in
// the file's ID3v2 tag and saves that tag alone, in the version given.
//
//   taglib_wave_writer FILE 3|4 key=value...
#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  TagLib::RIFF::WAV::File file(argv[1], false);
  if (!file.isValid()) return 1;
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
  for (int i = 3; i < argc; ++i) {
    std::string kv = argv[i];
    size_t eq = kv.find('=');
    if (eq == std::string::npos) return 2;
    std::string key = kv.substr(0, eq);
    TagLib::String value(kv.substr(eq + 1), TagLib::String::UTF8);
    if (key == "title") tag->setTitle(value);
    else if (key == "artist") tag->setArtist(value);
    else if (key == "album") tag->setAlbum(value);
    else if (key == "comment") tag->setComment(value);
    else if (key == "genre") tag->setGenre(value);
    else if (key == "year") tag->setYear((unsigned)std::stoul(kv.substr(eq + 1)));
    else if (key == "track") tag->setTrack((unsigned)std::stoul(kv.substr(eq + 1)));
    else return 2;
  }
  TagLib::ID3v2::Version version = std::string(argv[2]) == "3" ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
  return file.save(TagLib::RIFF::WAV::File::ID3v2, TagLib::File::StripNone, version) ? 0 : 1;
}
