/*
 * Copies the fields of a parsed bext or cart chunk into the property map as text values. Both
 * functions walk a table of text members first, then add the numbers, and pass everything through
 * a KeyAdder that holds the key prefix. Empty values are dropped there, so a UMID or loudness that
 * was not given needs no test by the caller.
 */
#include "wave/broadcast_keys.h"

#include <string>
#include <utility>

#include "vlm/codepage.h"

namespace vlm::wave {
namespace {

// Keys that the values read add to, for fields (post timers) that repeat.
class KeyAdder {
 public:
  KeyAdder(TagMap& tags, std::string prefix) : tags_(tags), prefix_(std::move(prefix)) {}
  void Text(const char* name, const std::string& bytes) {
    if (!bytes.empty()) Value(name, WideToUtf8(AnsiToWide(bytes)));
  }
  // Appends to what the key holds: the values already there are copied and set again with the new
  // one last. Two post timers of the same usage with values 100 and 200 end as one key with both,
  // in that order. A name that NormalizedTagKey rejects is skipped silently.
  void Value(const std::string& name, const std::string& value) {
    if (value.empty()) return;
    std::optional<std::string> key = NormalizedTagKey(prefix_ + name);
    if (!key) return;
    const TagValues* had = tags_.Find(*key);
    TagValues values = had ? *had : TagValues();
    values.push_back(value);
    tags_.SetRead(*key, std::move(values));
  }

 private:
  TagMap& tags_;
  std::string prefix_;
};

}  // namespace

// The text fields of each chunk, by the names of their keys.
template <class Chunk>
struct TextField {
  const char* name;
  std::string Chunk::*text;
};

constexpr TextField<BextChunk> kBextTexts[] = {
    {"DESCRIPTION", &BextChunk::description},
    {"ORIGINATOR", &BextChunk::originator},
    {"ORIGINATORREFERENCE", &BextChunk::originatorReference},
    {"ORIGINATIONDATE", &BextChunk::originationDate},
    {"ORIGINATIONTIME", &BextChunk::originationTime},
    {"CODINGHISTORY", &BextChunk::codingHistory},
};

// The version is text here and keeps its leading zeros, as in "0101"; in bext it is a number.
constexpr TextField<CartChunk> kCartTexts[] = {
    {"VERSION", &CartChunk::version},
    {"TITLE", &CartChunk::title},
    {"ARTIST", &CartChunk::artist},
    {"CUTID", &CartChunk::cutId},
    {"CLIENTID", &CartChunk::clientId},
    {"CATEGORY", &CartChunk::category},
    {"CLASSIFICATION", &CartChunk::classification},
    {"OUTCUE", &CartChunk::outCue},
    {"STARTDATE", &CartChunk::startDate},
    {"STARTTIME", &CartChunk::startTime},
    {"ENDDATE", &CartChunk::endDate},
    {"ENDTIME", &CartChunk::endTime},
    {"PRODUCERAPPID", &CartChunk::producerAppId},
    {"PRODUCERAPPVERSION", &CartChunk::producerAppVersion},
    {"USERDEF", &CartChunk::userDef},
    {"URL", &CartChunk::url},
    {"TAGTEXT", &CartChunk::tagText},
};

void AddBextKeys(const BextChunk& b, TagMap& tags) {
  KeyAdder add(tags, "BEXT:");
  for (const auto& f : kBextTexts) add.Text(f.name, b.*f.text);
  // A number's text is never empty, so this value and the version are passed on even when 0.
  add.Value("TIMEREFERENCE", std::to_string(b.timeReference));
  add.Value("VERSION", std::to_string(b.version));
  add.Value("UMID", UmidHex(b));
  add.Value("LOUDNESSVALUE", LoudnessText(b.loudnessValue));
  add.Value("LOUDNESSRANGE", LoudnessText(b.loudnessRange));
  add.Value("MAXTRUEPEAKLEVEL", LoudnessText(b.maxTruePeakLevel));
  add.Value("MAXMOMENTARYLOUDNESS", LoudnessText(b.maxMomentaryLoudness));
  add.Value("MAXSHORTTERMLOUDNESS", LoudnessText(b.maxShortTermLoudness));
}

void AddCartKeys(const CartChunk& c, TagMap& tags) {
  KeyAdder add(tags, "CART:");
  for (const auto& f : kCartTexts) add.Text(f.name, c.*f.text);
  add.Value("LEVELREFERENCE", std::to_string(c.levelReference));
  // The usage is tested here because Value would not drop an unused timer: its number still gives
  // the text "0".
  for (const CartPostTimer& t : c.postTimers)
    if (!t.usage.empty()) add.Value("TIMER:" + WideToUtf8(AnsiToWide(t.usage)), std::to_string(t.value));
}

}  // namespace vlm::wave
