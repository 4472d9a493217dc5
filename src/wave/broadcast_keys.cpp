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

void AddBextKeys(const BextChunk& b, TagMap& tags) {
  KeyAdder add(tags, "BEXT:");
  add.Text("DESCRIPTION", b.description);
  add.Text("ORIGINATOR", b.originator);
  add.Text("ORIGINATORREFERENCE", b.originatorReference);
  add.Text("ORIGINATIONDATE", b.originationDate);
  add.Text("ORIGINATIONTIME", b.originationTime);
  add.Value("TIMEREFERENCE", std::to_string(b.timeReference));
  add.Value("VERSION", std::to_string(b.version));
  add.Value("UMID", UmidHex(b));
  add.Value("LOUDNESSVALUE", LoudnessText(b.loudnessValue));
  add.Value("LOUDNESSRANGE", LoudnessText(b.loudnessRange));
  add.Value("MAXTRUEPEAKLEVEL", LoudnessText(b.maxTruePeakLevel));
  add.Value("MAXMOMENTARYLOUDNESS", LoudnessText(b.maxMomentaryLoudness));
  add.Value("MAXSHORTTERMLOUDNESS", LoudnessText(b.maxShortTermLoudness));
  add.Text("CODINGHISTORY", b.codingHistory);
}

void AddCartKeys(const CartChunk& c, TagMap& tags) {
  KeyAdder add(tags, "CART:");
  add.Text("VERSION", c.version);
  add.Text("TITLE", c.title);
  add.Text("ARTIST", c.artist);
  add.Text("CUTID", c.cutId);
  add.Text("CLIENTID", c.clientId);
  add.Text("CATEGORY", c.category);
  add.Text("CLASSIFICATION", c.classification);
  add.Text("OUTCUE", c.outCue);
  add.Text("STARTDATE", c.startDate);
  add.Text("STARTTIME", c.startTime);
  add.Text("ENDDATE", c.endDate);
  add.Text("ENDTIME", c.endTime);
  add.Text("PRODUCERAPPID", c.producerAppId);
  add.Text("PRODUCERAPPVERSION", c.producerAppVersion);
  add.Text("USERDEF", c.userDef);
  add.Value("LEVELREFERENCE", std::to_string(c.levelReference));
  add.Text("URL", c.url);
  add.Text("TAGTEXT", c.tagText);
  for (const CartPostTimer& t : c.postTimers)
    if (!t.usage.empty()) add.Value("TIMER:" + WideToUtf8(AnsiToWide(t.usage)), std::to_string(t.value));
}

}  // namespace vlm::wave
