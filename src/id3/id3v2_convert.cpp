/*
 * Translates parts of ID3v2 tags between versions: frame names and picture bodies of 2.2 into
 * their later forms, and frame status flags between 2.3 and 2.4. The functions keep no state, and
 * input they have no translation for comes back empty, zero or unchanged, depending on the
 * function.
 */
#include "id3/id3v2_convert.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vlm {

namespace {

struct IdPair {
  const char* v22;
  const char* v23;
};

// The standard's table, with the sort and compilation frames that iTunes
// writes under three-letter names.
constexpr IdPair kV22Names[] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"}, {"EQU", "EQUA"},
    {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"PIC", "APIC"}, {"POP", "POPM"},
    {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"},
    {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCP", "TCMP"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"},
    {"TEN", "TENC"}, {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"},
    {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
    {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"},
    {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TS2", "TSO2"}, {"TSA", "TSOA"}, {"TSC", "TSOC"},
    {"TSI", "TSIZ"}, {"TSP", "TSOP"}, {"TSS", "TSSE"}, {"TST", "TSOT"}, {"TT1", "TIT1"}, {"TT2", "TIT2"},
    {"TT3", "TIT3"}, {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
    {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
    {"WXX", "WXXX"},
};

// "PNG" becomes "image/png", but "JPG" needs its own case because the type is image/jpeg. Three
// blanks are trimmed to nothing and give "image/".
std::string MimeOfImageFormat(std::string_view format) {
  std::string lower(format);
  // tolower is undefined for negative values other than EOF, hence the cast for bytes above 127.
  for (char& c : lower) c = (char)std::tolower((unsigned char)c);
  while (!lower.empty() && (lower.back() == ' ' || lower.back() == '\0')) lower.pop_back();
  if (lower == "jpg") return "image/jpeg";
  if (lower == "-->") return "-->";  // the picture is a link, in both versions
  if (lower.empty()) return "image/";
  return "image/" + lower;
}

}  // namespace

// The view points into the constant table, so it stays valid after the call whatever happens to
// `id`.
std::optional<std::string_view> Id3v22To23(std::string_view id) {
  for (const IdPair& p : kV22Names)
    if (id == p.v22) return std::string_view(p.v23);
  return std::nullopt;
}

// A 2.2 name without a table row gives an empty string, which callers must check for; names of
// other versions pass through unchecked.
std::string FrameIdInLaterNames(int major, std::string_view id) {
  if (major != 2) return std::string(id);
  std::optional<std::string_view> later = Id3v22To23(id);
  return later ? std::string(*later) : std::string();
}

std::vector<uint8_t> PictureBodyFromV22(std::span<const uint8_t> body) {
  std::vector<uint8_t> out;
  // Too short for the encoding byte and the three format bytes, so it is copied unchanged.
  if (body.size() < 4) return std::vector<uint8_t>(body.begin(), body.end());
  out.push_back(body[0]);
  std::string mime = MimeOfImageFormat(std::string_view(reinterpret_cast<const char*>(body.data() + 1), 3));
  out.insert(out.end(), mime.begin(), mime.end());
  // The later form has a MIME text of varying length, which needs this zero byte as its end; the
  // 2.2 format is always three bytes.
  out.push_back(0);
  out.insert(out.end(), body.begin() + 4, body.end());
  return out;
}

uint16_t StatusFlagsInVersion(uint16_t flags, int fromMajor, int toMajor) {
  // 2.3: %abc00000 in the first byte; 2.4: %0abc0000.
  uint8_t status = (uint8_t)(flags >> 8);
  // The 2.3 positions serve as the middle form. From 2.4, 0x4000 gives 0x40, shifted to 0x80, so
  // 2.3 gets 0x8000; going back shifts it to 0x40 again.
  if (fromMajor == 3) status &= 0xE0;
  else if (fromMajor == 4) status = (uint8_t)((status & 0x70) << 1);
  else status = 0;
  if (toMajor == 4) status = (uint8_t)(status >> 1);
  else if (toMajor != 3) status = 0;
  // The low byte of the result is zero, so the flags in the second byte are not carried over, even
  // between equal versions.
  return (uint16_t)(status << 8);
}

}  // namespace vlm
