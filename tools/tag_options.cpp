#include "tag_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "audio_object.h"

namespace tool {
namespace {

struct TagProperty {
  const char* option;    // --title
  const char* property;  // --infoTitle
  HRESULT (ISonometa2::*putText)(BSTR);
  HRESULT (ISonometa2::*putShort)(SHORT);
  HRESULT (ISonometa2::*putLong)(LONG);
  const char* help;
};

const TagProperty kProperties[] = {
    {"title", "infoTitle", &ISonometa2::put_infoTitle, nullptr, nullptr, "title"},
    {"artist", "infoArtist", &ISonometa2::put_infoArtist, nullptr, nullptr, "artist"},
    {"album", "infoAlbum", &ISonometa2::put_infoAlbum, nullptr, nullptr, "album"},
    {"comments", "infoComments", &ISonometa2::put_infoComments, nullptr, nullptr, "comments"},
    {"copyright", "infoCopyright", &ISonometa2::put_infoCopyright, nullptr, nullptr, "copyright"},
    {"genre-text", "infoGenreS", &ISonometa2::put_infoGenreS, nullptr, nullptr, "genre as text"},
    {"genre", "infoGenre", nullptr, &ISonometa2::put_infoGenre, nullptr, "genre number (see `sonometa2 genre`)"},
    {"year", "infoYear", nullptr, nullptr, &ISonometa2::put_infoYear, "year"},
    {"track", "infoTrack", nullptr, &ISonometa2::put_infoTrack, nullptr, "track number"},
    {"composer", "infoComposer", &ISonometa2::put_infoComposer, nullptr, nullptr, "composer"},
    {"url", "infoURL", &ISonometa2::put_infoURL, nullptr, nullptr, "URL"},
    {"encoded-by", "infoEncodedBy", &ISonometa2::put_infoEncodedBy, nullptr, nullptr, "encoder or encoding person"},
    {"original-artist", "infoOriginalArtist", &ISonometa2::put_infoOriginalArtist, nullptr, nullptr,
     "original artist"},
};

}  // namespace

bool ParseInt(const char* text, int* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (*end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = (int)v;
  return true;
}

int TagEdits::Parse(const std::string& option, const char* value, std::string* error) {
  std::string name = option.substr(2);
  for (size_t i = 0; i < std::size(kProperties); ++i) {
    const TagProperty& p = kProperties[i];
    if (name != p.option && name != p.property) continue;
    if (!value) {
      *error = option + " needs a value";
      return -1;
    }
    Edit e{(int)i, value, 0};
    if (!p.putText) {
      if (!ParseInt(value, &e.number) || (p.putShort && (e.number < SHRT_MIN || e.number > SHRT_MAX))) {
        *error = option + " needs a number, not '" + value + "'";
        return -1;
      }
    }
    edits_.push_back(e);
    return 1;
  }
  *error = "unknown option " + option;
  return -1;
}

bool TagEdits::Apply(ISonometa2* obj) const {
  if (clear) {
    BSTR empty = SysAllocString(u"");
    for (const TagProperty& p : kProperties) {
      if (p.putText) (obj->*p.putText)(empty);
    }
    SysFreeString(empty);
    obj->put_infoYear(0);
    obj->put_infoTrack(0);
    obj->put_infoGenre(12);
  }
  for (const Edit& e : edits_) {
    const TagProperty& p = kProperties[e.property];
    if (p.putText) {
      BSTR s = MakeBstr(e.text);
      if (!s) return false;
      HRESULT hr = (obj->*p.putText)(s);
      SysFreeString(s);
      if (FAILED(hr)) return false;
    } else if (p.putShort) {
      (obj->*p.putShort)((SHORT)e.number);
    } else {
      (obj->*p.putLong)((LONG)e.number);
    }
  }
  return true;
}

std::string TagOptionsHelp() {
  std::string s;
  for (const TagProperty& p : kProperties) {
    std::string left = std::string("  --") + p.option + (p.putText ? " TEXT" : " N");
    left.resize(26, ' ');
    s += left + p.help + " (also --" + p.property + ")\n";
  }
  return s;
}

}  // namespace tool
