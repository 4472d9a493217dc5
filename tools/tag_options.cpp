/*
 * Maps tag options to the component's properties through one table, and both writes and checks
 * them by walking it. Apply puts the given values into an object; after the file is written and
 * read again, Losses compares the same values with what the new object returns. The values stay
 * text until used, and ParseInt turns the numeric ones into numbers in both passes.
 */
#include "tag_options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "audio_object.h"
#include "text_escape.h"

namespace tool {
namespace {

using P = TagProperty;
// Each row fills only the put and get pair of its kind and leaves the others null, so kind must be
// checked before a pointer is called. The row order is also the order in which Apply sets values
// and Losses reports them.
const TagProperty kProperties[] = {
    {"title", "infoTitle", P::Text, &ISonometa2::put_infoTitle, &ISonometa2::get_infoTitle, nullptr, nullptr,
     nullptr, nullptr, "title"},
    {"artist", "infoArtist", P::Text, &ISonometa2::put_infoArtist, &ISonometa2::get_infoArtist, nullptr, nullptr,
     nullptr, nullptr, "artist"},
    {"album", "infoAlbum", P::Text, &ISonometa2::put_infoAlbum, &ISonometa2::get_infoAlbum, nullptr, nullptr,
     nullptr, nullptr, "album"},
    {"comments", "infoComments", P::Text, &ISonometa2::put_infoComments, &ISonometa2::get_infoComments, nullptr,
     nullptr, nullptr, nullptr, "comments"},
    {"copyright", "infoCopyright", P::Text, &ISonometa2::put_infoCopyright, &ISonometa2::get_infoCopyright,
     nullptr, nullptr, nullptr, nullptr, "copyright"},
    {"genre-text", "infoGenreS", P::Text, &ISonometa2::put_infoGenreS, &ISonometa2::get_infoGenreS, nullptr,
     nullptr, nullptr, nullptr, "genre as text"},
    {"genre", "infoGenre", P::Short, nullptr, nullptr, &ISonometa2::put_infoGenre, &ISonometa2::get_infoGenre,
     nullptr, nullptr, "genre number (see 'sonometa2 genre'); its name goes into the genre text too"},
    {"year", "infoYear", P::Long, nullptr, nullptr, nullptr, nullptr, &ISonometa2::put_infoYear,
     &ISonometa2::get_infoYear, "year"},
    {"track", "infoTrack", P::Short, nullptr, nullptr, &ISonometa2::put_infoTrack, &ISonometa2::get_infoTrack,
     nullptr, nullptr, "track number"},
    {"composer", "infoComposer", P::Text, &ISonometa2::put_infoComposer, &ISonometa2::get_infoComposer, nullptr,
     nullptr, nullptr, nullptr, "composer"},
    {"url", "infoURL", P::Text, &ISonometa2::put_infoURL, &ISonometa2::get_infoURL, nullptr, nullptr, nullptr,
     nullptr, "URL"},
    {"encoded-by", "infoEncodedBy", P::Text, &ISonometa2::put_infoEncodedBy, &ISonometa2::get_infoEncodedBy,
     nullptr, nullptr, nullptr, nullptr, "encoder or encoding person"},
    {"original-artist", "infoOriginalArtist", P::Text, &ISonometa2::put_infoOriginalArtist,
     &ISonometa2::get_infoOriginalArtist, nullptr, nullptr, nullptr, nullptr, "original artist"},
};

// A name not in the table gives 0, the title row, so callers must pass an option that exists.
size_t IndexOf(const char* option) {
  for (size_t i = 0; i < std::size(kProperties); ++i)
    if (std::string(kProperties[i].option) == option) return i;
  return 0;
}
const size_t kGenre = IndexOf("genre");
const size_t kGenreText = IndexOf("genre-text");

std::string GenreName(ISonometa2* obj, int number) {
  vlm::Bstr s;
  obj->GenreToString((SHORT)number, s.out());
  return Utf8Of(s).value_or("");
}

// Widens both kinds to one type, so that Losses can compare them with the given number alike.
long long NumberOf(ISonometa2* obj, const TagProperty& p) {
  if (p.kind == P::Short) {
    SHORT n = 0;
    (obj->*p.getShort)(&n);
    return n;
  }
  LONG n = 0;
  (obj->*p.getLong)(&n);
  return n;
}

// Counts every byte except UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9, and only C3 counts,
// giving 1.
size_t Characters(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Why text read back differs from what was given.
std::string TextLoss(const std::string& given, const std::string& got) {
  std::string why;
  if (Characters(got) < Characters(given)) why = "cut to " + std::to_string(Characters(got)) + " characters";
  // A question mark the user typed is no loss; only more of them than were given point to replaced
  // characters.
  if (std::count(got.begin(), got.end(), '?') > std::count(given.begin(), given.end(), '?'))
    why += std::string(why.empty() ? "" : ", ") + "characters not representable";
  return why.empty() ? "changed" : why;
}

}  // namespace

// Accepts a whole decimal number that fits an int. "12a" fails because parsing stops at the "a",
// and null or empty text fails at once; out is written only on success.
bool ParseInt(const char* text, int* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  // strtol leaves errno alone on success, so an old ERANGE would otherwise be taken for an
  // overflow.
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (*end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = (int)v;
  return true;
}

std::span<const TagProperty> TagProperties() { return kProperties; }

// One slot for each table row, so an index means the same property in both.
TagEdits::TagEdits() : values(std::size(kProperties)) {}

// Clearing counts as an edit even when no value is given.
bool TagEdits::empty() const {
  if (clear || !keys.empty()) return false;
  for (const auto& v : values)
    if (v) return false;
  return true;
}

// Clears first, so that values given together with it survive, then sets the values, the genre
// name and the keys. The first failure in setting a value ends it, and what was set before stays
// in the object.
HRESULT TagEdits::Apply(ISonometa2* obj) const {
  if (clear) {
    vlm::Bstr empty{std::u16string_view()};
    for (const TagProperty& p : kProperties)
      if (p.putText) (obj->*p.putText)(empty.get());
    obj->put_infoYear(0);
    obj->put_infoTrack(0);
    obj->put_infoGenre(12);
  }
  for (size_t i = 0; i < std::size(kProperties); ++i) {
    if (!values[i]) continue;
    const TagProperty& p = kProperties[i];
    HRESULT hr = S_OK;
    int number = 0;
    if (p.kind == P::Text) {
      vlm::Bstr s = MakeBstr(*values[i]);
      if (!s.get()) return E_OUTOFMEMORY;
      hr = (obj->*p.putText)(s.get());
    } else if (!ParseInt(values[i]->c_str(), &number)) {
      return E_INVALIDARG;
    } else if (p.kind == P::Short) {
      // Narrowing changes a number beyond 16 bits: 70000 becomes 4464. It is not refused here;
      // Losses compares the full number with what reads back.
      hr = (obj->*p.putShort)((SHORT)number);
    } else {
      hr = (obj->*p.putLong)((LONG)number);
    }
    if (FAILED(hr)) return hr;
  }
  // A genre number alone also sets the genre text to its name; text given by the user takes
  // precedence.
  if (values[kGenre] && !values[kGenreText]) {
    int number = 0;
    // The result needs no check, since the loop above has already returned on a value that does
    // not parse.
    ParseInt(values[kGenre]->c_str(), &number);
    vlm::Bstr s = MakeBstr(GenreName(obj, number));
    if (!s.get()) return E_OUTOFMEMORY;
    HRESULT hr = obj->put_infoGenreS(s.get());
    if (FAILED(hr)) return hr;
  }
  return keys.Apply(obj);
}

// Expects an object freshly read from the written file, and returns one message for each value
// that differs; an empty list means all of them survived.
std::vector<std::string> TagEdits::Losses(ISonometa2* readBack) const {
  std::vector<std::string> losses;
  for (size_t i = 0; i < std::size(kProperties); ++i) {
    if (!values[i]) continue;
    const TagProperty& p = kProperties[i];
    const std::string& given = *values[i];
    if (p.kind == P::Text) {
      vlm::Bstr s;
      (readBack->*p.getText)(s.out());
      std::string got = Utf8Of(s).value_or("");
      if (got != given)
        losses.push_back(std::string(p.option) + " " + TextLoss(given, got) + ": \"" + EscapeForTerminal(given) +
                         "\" reads back as \"" + EscapeForTerminal(got) + "\"");
      continue;
    }
    int number = 0;
    ParseInt(given.c_str(), &number);
    long long got = NumberOf(readBack, p);
    // A genre stored only by its name (ID3v2, Vorbis comments) is kept too.
    if (i == kGenre && got != number) {
      vlm::Bstr s;
      readBack->get_infoGenreS(s.out());
      // If the user gave a genre text as well, a match there says nothing about the number, so the
      // difference is still reported.
      if (!values[kGenreText] && Utf8Of(s).value_or("") == GenreName(readBack, number)) continue;
    }
    if (got != number)
      losses.push_back(std::string(p.option) + " out of range: " + given + " reads back as " + std::to_string(got));
  }
  for (std::string& loss : keys.Losses(readBack)) losses.push_back(std::move(loss));
  return losses;
}

}  // namespace tool
