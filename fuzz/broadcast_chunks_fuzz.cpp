// The bext and cart parsers on arbitrary chunk data: every text stays within
// its field and ends before any NUL, the readings of the numbers are
// well formed, and nothing is read outside the data.
#include <algorithm>
#include <span>
#include <string>

#include "wave/bext_chunk.h"
#include "wave/cart_chunk.h"

namespace {

void Within(const std::string& text, size_t width) {
  if (text.size() > width || text.find('\0') != std::string::npos) __builtin_trap();
}

void CheckBext(std::span<const uint8_t> data) {
  std::optional<vlm::wave::BextChunk> b = vlm::wave::ParseBext(data);
  if (!b) return;
  Within(b->description, 256);
  Within(b->originator, 32);
  Within(b->originatorReference, 32);
  Within(b->originationDate, 10);
  Within(b->originationTime, 8);
  Within(b->codingHistory, vlm::wave::kMaxCodingHistory);
  std::string umid = vlm::wave::UmidHex(*b);
  if (!umid.empty() && umid.size() != 128) __builtin_trap();
  for (int16_t v : {b->loudnessValue, b->loudnessRange, b->maxTruePeakLevel, b->maxMomentaryLoudness,
                    b->maxShortTermLoudness}) {
    std::string t = vlm::wave::LoudnessText(v);
    if (!t.empty() && (t.size() < 4 || t[t.size() - 3] != '.')) __builtin_trap();
  }
  int32_t year = vlm::wave::OriginationYear(*b);
  // Four digits in a row, or a leading number of fewer digits (a sign allowed).
  if (year <= -1000 || year > 9999) __builtin_trap();
}

void CheckCart(std::span<const uint8_t> data) {
  std::optional<vlm::wave::CartChunk> c = vlm::wave::ParseCart(data);
  if (!c) return;
  Within(c->version, 4);
  for (const std::string* t : {&c->title, &c->artist, &c->cutId, &c->clientId, &c->category, &c->classification,
                               &c->outCue, &c->producerAppId, &c->producerAppVersion, &c->userDef})
    Within(*t, 64);
  Within(c->startDate, 10);
  Within(c->endDate, 10);
  Within(c->startTime, 8);
  Within(c->endTime, 8);
  for (const vlm::wave::CartPostTimer& t : c->postTimers) Within(t.usage, 4);
  Within(c->url, 1024);
  Within(c->tagText, vlm::wave::kMaxCartTagText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  CheckBext(bytes);
  CheckCart(bytes);
  return 0;
}
