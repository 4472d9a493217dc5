/*
 * Prepares text for output in two independent steps: one spells out control characters and stray
 * bytes, the other converts UTF-8 to the locale's character set through iconv. Both ask
 * Utf8SequenceAt how many bytes belong to one character. Where it reports 0 they advance by a
 * single byte, so malformed input cannot stall either loop.
 */
#include "text_escape.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "utf8_scan.h"

namespace tool {

std::string EscapeForTerminal(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char buf[8];
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    size_t n = Utf8SequenceAt(s, i, &cp);
    if (n == 0) {
      std::snprintf(buf, sizeof buf, "\\x%02x", (unsigned char)s[i]);
      out += buf;
      ++i;
      continue;
    }
    if (cp < 0x20 || cp == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02x", (unsigned)cp);
      out += buf;
    } else if (cp >= 0x80 && cp < 0xA0) {
      std::snprintf(buf, sizeof buf, "\\u%04x", (unsigned)cp);
      out += buf;
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  return out;
}

std::string InLocaleCharset(const std::string& utf8) {
  static const std::string charset = [] {
    const char* c = nl_langinfo(CODESET);
    return std::string(c ? c : "");
  }();
  if (charset.empty() || charset == "UTF-8" || charset == "ANSI_X3.4-1968") return utf8;
  // A conversion descriptor carries state, so each thread opens its own once and reuses it.
  thread_local iconv_t cd = iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8");
  if (cd == (iconv_t)-1) return utf8;
  std::string out;
  char buf[1024];
  char* in = const_cast<char*>(utf8.data());
  size_t left = utf8.size();
  // Resets the shift state an earlier call may have left in the reused descriptor.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &in, &left, &dst, &room);
    out.append(buf, (size_t)(dst - buf));
    // E2BIG only means buf is full: in and left have already advanced, and the next round
    // continues from there.
    if (r == (size_t)-1 && errno != E2BIG) {
      // Skip the character the charset lacks, with all its bytes.
      out.push_back('?');
      uint32_t cp = 0;
      size_t n = Utf8SequenceAt(std::string_view(in, left), 0, &cp);
      in += n ? n : 1;
      left -= n ? n : 1;
    }
  }
  return out;
}

}  // namespace tool
