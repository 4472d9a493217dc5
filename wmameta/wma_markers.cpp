/*
 * Converts between the file's marker entries and the host's list of names and milliseconds, taking
 * the preroll off on reading and adding it on writing. WriteMarkers reads the current list, leaves
 * if the wanted one is the same to the second, and otherwise builds a new list in the wanted order
 * from matched and new entries. The match indexes count positions in ReadMarkers' result; they fit
 * the stored list too, as ReadMarkers gives one marker for each entry, in order.
 */
#include "wma_markers.h"

#include <algorithm>
#include <map>
#include <utility>

namespace vlm::asf {
namespace {

constexpr uint64_t kTicksPerMs = 10000;

// The cap is half the milliseconds that fit in INT64_MAX ticks. NewMarker caps its time the same
// way, so their sum times kTicksPerMs can't overflow.
uint64_t PrerollOf(const AsfHeader& header) {
  const FilePropertiesObject* properties = header.fileProperties();
  return properties ? std::min<uint64_t>(properties->preroll(), INT64_MAX / kTicksPerMs / 2) : 0;
}

int64_t Second(const WmaMarker& m) { return m.timeMs / 1000; }

bool SameToTheSecond(const std::vector<WmaMarker>& a, const std::vector<WmaMarker>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const WmaMarker& x, const WmaMarker& y) { return x.name == y.name && Second(x) == Second(y); });
}

AsfMarker NewMarker(const WmaMarker& m, uint64_t preroll) {
  AsfMarker asf;
  // Offset and send time name the first packet; readers seek by time.
  uint64_t ms = (uint64_t)std::clamp<int64_t>(m.timeMs, 0, INT64_MAX / kTicksPerMs / 2);
  // 5000 ms with a preroll of 3000 ms becomes 8000 * 10000 = 80,000,000.
  asf.presentationTime = (ms + preroll) * kTicksPerMs;
  asf.description = m.name;
  return asf;
}

// For each new marker, the index of the file's marker whose entry it takes
// over, or -1. Each of the file's markers serves at most one new one, in order.
std::vector<ptrdiff_t> MatchStoredMarkers(const std::vector<WmaMarker>& stored, const std::vector<WmaMarker>& wanted) {
  std::vector<ptrdiff_t> match(wanted.size(), -1);
  std::vector<bool> used(stored.size(), false);
  // Exact matches are all settled before the looser pass. With A at 12.3 s and B at 12.8 s stored,
  // and B and C wanted at second 12, B first takes index 1, then C takes over A's entry.
  auto pass = [&](auto keyOf) {
    std::map<decltype(keyOf(stored[0])), std::vector<size_t>> free;
    for (size_t i = stored.size(); i-- > 0;)
      if (!used[i]) free[keyOf(stored[i])].push_back(i);  // backwards, so back() is the first
    for (size_t j = 0; j < wanted.size(); ++j) {
      if (match[j] >= 0) continue;
      auto it = free.find(keyOf(wanted[j]));
      if (it == free.end() || it->second.empty()) continue;
      match[j] = (ptrdiff_t)it->second.back();
      used[it->second.back()] = true;
      it->second.pop_back();
    }
  };
  if (stored.empty()) return match;
  pass([](const WmaMarker& m) { return std::make_pair(m.name, Second(m)); });
  pass([](const WmaMarker& m) { return Second(m); });
  return match;
}

}  // namespace

std::vector<WmaMarker> ReadMarkers(const AsfHeader& header) {
  std::vector<WmaMarker> out;
  const MarkerObject* object = header.marker();
  if (!object) return out;
  int64_t preroll = (int64_t)PrerollOf(header);
  for (const AsfMarker& m : object->markers()) {
    // The division comes before the cast, so even the largest unsigned time fits; a marker inside
    // the preroll turns negative and is raised to 0 below.
    int64_t ms = (int64_t)(m.presentationTime / kTicksPerMs) - preroll;
    out.push_back({m.description, std::max<int64_t>(ms, 0)});
  }
  return out;
}

void WriteMarkers(AsfHeader& header, const std::vector<WmaMarker>& markers) {
  std::vector<WmaMarker> current = ReadMarkers(header);
  if (SameToTheSecond(current, markers)) return;
  if (markers.empty()) {
    header.Remove(kMarker);
    return;
  }
  uint64_t preroll = PrerollOf(header);
  std::vector<ptrdiff_t> match = MatchStoredMarkers(current, markers);
  const std::vector<AsfMarker> none;
  const std::vector<AsfMarker>& old = header.marker() ? header.marker()->markers() : none;
  std::vector<AsfMarker> stored;
  stored.reserve(markers.size());
  for (size_t j = 0; j < markers.size(); ++j) {
    if (match[j] < 0) {
      stored.push_back(NewMarker(markers[j], preroll));
      continue;
    }
    AsfMarker kept = old[(size_t)match[j]];
    kept.description = markers[j].name;
    stored.push_back(std::move(kept));
  }
  MarkerObject* object = header.marker();
  if (!object) object = header.Add(std::make_unique<MarkerObject>());
  object->SetMarkers(std::move(stored));
}

}  // namespace vlm::asf
