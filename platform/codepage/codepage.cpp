#include "vlm/codepage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace vlm {
namespace {

std::atomic<unsigned> gOverride{0};

unsigned SettingCodePage() {
  static const unsigned fromEnv = [] {
    const char* v = std::getenv("VLM_ANSI_CODEPAGE");
    if (!v || !*v) return 1252u;
    char* end = nullptr;
    unsigned long n = std::strtoul(v, &end, 10);
    if (*end || n == 0 || n > 65535) return 1252u;
    return (unsigned)n;
  }();
  return fromEnv;
}

std::string IconvName(unsigned cp) {
  switch (cp) {
    case 65001: return "UTF-8";
    case 28591: return "ISO-8859-1";
    case 20127: return "ASCII";
    case 936: return "GBK";
    case 950: return "BIG5";
    case 949: return "CP949";
    case 932: return "CP932";
    default: return "CP" + std::to_string(cp);
  }
}

// iconv descriptors carry state, so each thread keeps its own.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != (iconv_t)-1; }
  // Converts one character at a time on error so the caller can substitute.
  // Returns false when the input holds a sequence that cannot be converted
  // and no substitute is allowed.
  template <class Substitute>
  bool Run(const char* in, size_t inLen, size_t unit, std::string& out, Substitute substitute) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char buf[1024];
    char* src = const_cast<char*>(in);
    size_t left = inLen;
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, (size_t)(dst - buf));
      if (r == (size_t)-1) {
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (truncated input): skip one unit.
        if (!substitute(out)) return false;
        size_t skip = left < unit ? left : unit;
        src += skip;
        left -= skip;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* dst = buf;
    size_t room = sizeof buf;
    iconv(cd_, nullptr, nullptr, &dst, &room);
    out.append(buf, (size_t)(dst - buf));
    return true;
  }

 private:
  iconv_t cd_;
};

Converter* Get(const std::string& to, const std::string& from) {
  thread_local std::map<std::string, std::unique_ptr<Converter>> cache;
  std::string key = to + "<" + from;
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, std::make_unique<Converter>(to, from)).first;
  return it->second->ok() ? it->second.get() : nullptr;
}

// Code page 1252 by table. iconv leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D
// undefined; Windows maps them to the C1 controls of the same value, so every
// byte sequence survives a trip to wide text and back.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t Cp1252ToWide(uint8_t b) { return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : (char16_t)b; }

// The byte of a character, or -1 when the page has none for it.
int WideToCp1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

// Wide to code page 1252; false at the first character it lacks when no
// substitute is wanted.
bool WideTo1252(std::u16string_view text, std::string& out, bool substitute) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    int b = WideToCp1252(text[i]);
    if (b < 0) {
      if (!substitute) return false;
      b = '?';  // one per 16-bit unit, as before
    }
    out.push_back((char)b);
  }
  return true;
}

std::u16string FromUtf16Bytes(const std::string& bytes) {
  std::u16string r(bytes.size() / 2, u'\0');
  if (!r.empty()) std::memcpy(r.data(), bytes.data(), r.size() * 2);
  return r;
}

}  // namespace

unsigned AnsiCodePage() {
  unsigned o = gOverride.load();
  return o ? o : SettingCodePage();
}

void SetAnsiCodePageForTesting(unsigned cp) { gOverride.store(cp); }

bool IsAnsiLeadByte(uint8_t b) {
  switch (AnsiCodePage()) {
    case 932:
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
      return b >= 0x81 && b <= 0xFE;
    default:
      return false;
  }
}

std::string WideToAnsi(std::u16string_view text) {
  if (text.empty()) return std::string();
  if (AnsiCodePage() == 1252) {
    std::string out;
    WideTo1252(text, out, true);
    return out;
  }
  Converter* c = Get(IconvName(AnsiCodePage()), "UTF-16LE");
  std::string out;
  if (!c) {
    for (char16_t ch : text) out.push_back(ch < 0x80 ? (char)ch : '?');
    return out;
  }
  c->Run(reinterpret_cast<const char*>(text.data()), text.size() * 2, 2, out, [](std::string& o) {
    o.push_back('?');
    return true;
  });
  return out;
}

std::optional<std::string> WideToAnsiExact(std::u16string_view text) {
  if (text.empty()) return std::string();
  if (AnsiCodePage() == 1252) {
    std::string out;
    if (!WideTo1252(text, out, false)) return std::nullopt;
    return out;
  }
  Converter* c = Get(IconvName(AnsiCodePage()), "UTF-16LE");
  if (!c) return std::nullopt;
  std::string out;
  if (!c->Run(reinterpret_cast<const char*>(text.data()), text.size() * 2, 2, out,
              [](std::string&) { return false; }))
    return std::nullopt;
  // Some converters map characters to look-alikes; only an exact trip counts.
  if (AnsiToWide(out) != text) return std::nullopt;
  return out;
}

std::u16string AnsiToWide(std::string_view text) {
  auto r = CodePageToWide(AnsiCodePage(), text);
  if (r) return *r;
  std::u16string out(text.size(), u'\0');
  for (size_t i = 0; i < text.size(); ++i) out[i] = (uint8_t)text[i] < 0x80 ? (char16_t)text[i] : u'\uFFFD';
  return out;
}

std::optional<std::u16string> CodePageToWide(unsigned cp, std::string_view text) {
  if (text.empty()) return std::u16string();
  if (cp == 1252) {
    std::u16string out(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = Cp1252ToWide((uint8_t)text[i]);
    return out;
  }
  Converter* c = Get("UTF-16LE", IconvName(cp));
  if (!c) return std::nullopt;
  std::string out;
  c->Run(text.data(), text.size(), 1, out, [](std::string& o) {
    o.append("\xFD\xFF", 2);
    return true;
  });
  return FromUtf16Bytes(out);
}

std::optional<std::u16string> Utf8ToWide(std::string_view s) {
  // Never more code units than bytes; written by index and cut to size at the
  // end, so a long text costs one allocation, and its ASCII goes eight bytes
  // at a time.
  std::u16string out(s.size(), u'\0');
  char16_t* to = out.data();
  const uint8_t* from = reinterpret_cast<const uint8_t*>(s.data());
  size_t o = 0;
  size_t i = 0;
  while (i < s.size()) {
    uint64_t eight;
    if (i + 8 <= s.size() && (std::memcpy(&eight, from + i, 8), !(eight & 0x8080808080808080ull))) {
      for (size_t k = 0; k < 8; ++k) to[o + k] = from[i + k];
      o += 8;
      i += 8;
      continue;
    }
    uint8_t b = from[i];
    if (b < 0x80) {
      to[o++] = b;
      ++i;
      continue;
    }
    uint32_t cp;
    size_t n;
    if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      n = 4;
    } else {
      return std::nullopt;
    }
    if (i + n > s.size()) return std::nullopt;
    for (size_t k = 1; k < n; ++k) {
      uint8_t c = from[i + k];
      if ((c & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (c & 0x3F);
    }
    static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      to[o++] = (char16_t)(0xD800 + (cp >> 10));
      to[o++] = (char16_t)(0xDC00 + (cp & 0x3FF));
    } else {
      to[o++] = (char16_t)cp;
    }
    i += n;
  }
  out.resize(o);
  if (out.capacity() - o > 4096) out.shrink_to_fit();
  return out;
}

namespace {

bool PairAt(std::u16string_view w, size_t i) {
  return w[i] >= 0xD800 && w[i] <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF;
}

// The UTF-8 length of the text, a lone surrogate taking U+FFFD's three bytes.
size_t Utf8Size(std::u16string_view w) {
  size_t n = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i] < 0x80) {
      n += 1;
    } else if (w[i] < 0x800) {
      n += 2;
    } else if (PairAt(w, i)) {
      n += 4;
      ++i;
    } else {
      n += 3;
    }
  }
  return n;
}

}  // namespace

std::string WideToUtf8(std::u16string_view w) {
  // Sized once and written by index, ASCII four units at a time.
  std::string out(Utf8Size(w), '\0');
  char* to = out.data();
  size_t o = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    uint64_t four;
    if (i + 4 <= w.size() && (std::memcpy(&four, w.data() + i, 8), !(four & 0xFF80FF80FF80FF80ull))) {
      for (size_t k = 0; k < 4; ++k) to[o + k] = (char)w[i + k];
      o += 4;
      i += 3;
      continue;
    }
    uint32_t cp = w[i];
    if (cp < 0x80) {
      to[o++] = (char)cp;
      continue;
    }
    if (PairAt(w, i)) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (cp < 0x800) {
      to[o++] = (char)(0xC0 | (cp >> 6));
      to[o++] = (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      to[o++] = (char)(0xE0 | (cp >> 12));
      to[o++] = (char)(0x80 | ((cp >> 6) & 0x3F));
      to[o++] = (char)(0x80 | (cp & 0x3F));
    } else {
      to[o++] = (char)(0xF0 | (cp >> 18));
      to[o++] = (char)(0x80 | ((cp >> 12) & 0x3F));
      to[o++] = (char)(0x80 | ((cp >> 6) & 0x3F));
      to[o++] = (char)(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace vlm
