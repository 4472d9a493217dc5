#include "id3/id3v2_genre.h"

#include <string>

#include "state/genres.h"
#include "vlm/leading_decimal.h"

namespace vlm {

namespace {

constexpr int kBeyondTheList = 148;

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int Number(std::string_view digits) {
  int number = LeadingDecimal(digits);
  return number > kBeyondTheList ? kBeyondTheList : number;
}

int OfOneValue(std::string_view text) {
  // 2.3 refers to a genre of the ID3v1 list by its number in parentheses,
  // with "(RX)" and "(CR)" for remix and cover, which the list lacks.
  if (text.size() >= 3 && text[0] == '(') {
    size_t close = text.find(')');
    if (close >= 2 && close <= 4) {
      std::string_view inside = text.substr(1, close - 1);
      if (AllDigits(inside)) return Number(inside);
      if (inside == "RX" || inside == "CR") return kGenreOther;
    }
  }
  // 2.4 gives the number alone.
  if (AllDigits(text)) return Number(text);
  return GenreIndexOf(std::string(text).c_str());
}

}  // namespace

int Id3v2GenreNumber(std::string_view text) {
  int number = OfOneValue(text);
  // Several 2.4 values read as one text joined with "/": the first one names it.
  size_t slash = text.find('/');
  if (number < 0 && slash != std::string_view::npos) number = OfOneValue(text.substr(0, slash));
  return number >= 0 ? number : kGenreOther;
}

}  // namespace vlm
