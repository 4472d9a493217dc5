/*
 * Reads a cart chunk from fixed offsets into a CartChunk. The version has to be read before the
 * URL, because it decides whether those bytes count as one; fields past the end of a short chunk
 * come back empty or zero.
 */
#include "wave/cart_chunk.h"

#include <algorithm>

#include "wave/fixed_fields.h"

namespace vlm::wave {
namespace {

constexpr size_t kText = 64;
constexpr size_t kStartDate = 452, kStartTime = 462, kEndDate = 470, kEndTime = 480, kProducerAppId = 488,
                 kLevelReference = 680, kPostTimers = 684, kUrl = 1024, kUrlSize = 1024;

// Versions before 0101 have no URL. A version that is no number is read as
// the current layout.
bool HasUrl(const std::string& version) {
  // The digit test keeps std::stoi from throwing. "0100" gives 100 and has no URL, "0101" gives
  // 101 and has one.
  if (version.size() != 4 || !std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  return std::stoi(version) >= 101;
}

}  // namespace

std::optional<CartChunk> ParseCart(std::span<const uint8_t> data) {
  if (data.size() < 4) return std::nullopt;
  CartChunk c;
  c.version = FixedText(data, 0, 4);
  // The order is the layout: seven 64-byte texts lie back to back from byte 4 and end at 452,
  // where the start date begins.
  std::string* texts[] = {&c.title, &c.artist, &c.cutId, &c.clientId, &c.category, &c.classification, &c.outCue};
  size_t at = 4;
  for (std::string* t : texts) {
    *t = FixedText(data, at, kText);
    at += kText;
  }
  c.startDate = FixedText(data, kStartDate, 10);
  c.startTime = FixedText(data, kStartTime, 8);
  c.endDate = FixedText(data, kEndDate, 10);
  c.endTime = FixedText(data, kEndTime, 8);
  c.producerAppId = FixedText(data, kProducerAppId, kText);
  c.producerAppVersion = FixedText(data, kProducerAppId + kText, kText);
  c.userDef = FixedText(data, kProducerAppId + 2 * kText, kText);
  c.levelReference = (int32_t)FieldLE32(data, kLevelReference);
  // Each timer takes 8 bytes, usage then value: timer 2 has them at 700 and 704.
  for (size_t i = 0; i < kCartPostTimers; ++i) {
    c.postTimers[i].usage = FixedText(data, kPostTimers + 8 * i, 4);
    c.postTimers[i].value = FieldLE32(data, kPostTimers + 8 * i + 4);
  }
  if (HasUrl(c.version)) c.url = FixedText(data, kUrl, kUrlSize);
  c.tagText = TrailingText(data.first(std::min(data.size(), kCartFixedSize + kMaxCartTagText)), kCartFixedSize);
  return c;
}

}  // namespace vlm::wave
