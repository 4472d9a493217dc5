/*
 * Converts attribute values between their stored bytes and text. Text decodes strings and prints
 * numbers in decimal; SetText goes the other way and keeps a number's type and width where it can,
 * else stores a terminated UTF-16 string.
 */
#include "asf_attribute.h"

#include "asf_limits.h"
#include "asf_text.h"
#include "vlm/bstr.h"

namespace vlm::asf {
namespace {

bool IsNumberType(uint16_t type) {
  return type == kTypeBool || type == kTypeDword || type == kTypeQword || type == kTypeWord;
}

// A BOOL is a DWORD in the Extended Content Description and a WORD in the
// Metadata objects, so numbers are read by their stored width.
std::optional<uint64_t> StoredNumber(const Bytes& value) {
  if (value.empty() || value.size() > 8) return std::nullopt;
  uint64_t n = 0;
  // Little-endian, so the last byte is taken first: 2C 01 gives 0x012C, 300.
  for (size_t i = value.size(); i-- > 0;) n = (n << 8) | value[i];
  return n;
}

std::optional<uint64_t> ParseDecimal(std::u16string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    uint64_t digit = (uint64_t)(c - u'0');
    // Tested before multiplying, since 20 digits can exceed 64 bits.
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

}  // namespace

std::optional<std::u16string> AsfAttribute::Text() const {
  if (type == kTypeString) return DecodeUtf16(value.data(), value.size());
  if (!IsNumberType(type)) return std::nullopt;
  std::optional<uint64_t> n = StoredNumber(value);
  if (!n) return std::nullopt;
  std::string digits = std::to_string(*n);
  return std::u16string(digits.begin(), digits.end());
}

void AsfAttribute::SetText(std::u16string_view text) {
  // A BOOL is left out, so setting text on one turns it into a string.
  if (IsNumberType(type) && type != kTypeBool && (value.size() == 2 || value.size() == 4 || value.size() == 8)) {
    std::optional<uint64_t> n = ParseDecimal(text);
    // Eight bytes hold every parsed number and must skip the shift, which would be undefined at 64
    // bits. In two bytes 65535 fits; 65536 leaves 1 and becomes a string.
    if (n && (value.size() == 8 || *n >> (8 * value.size()) == 0)) {
      for (size_t i = 0; i < value.size(); ++i) value[i] = (uint8_t)(*n >> (8 * i));
      return;
    }
  }
  type = kTypeString;
  value = EncodeStringValue(text);
}

Bytes EncodeStringValue(std::u16string_view text) {
  Bytes out;
  AsfBuffer buffer(out);
  buffer.PutUtf16(FitUnits(UpToZero(text), kMaxWordLengthUnits));
  buffer.PutU16(0);
  return out;
}

}  // namespace vlm::asf
