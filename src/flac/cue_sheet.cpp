/*
 * Turns the body of a CUESHEET block into a flat list of cue points, puts such points into a cue
 * list, and compares a cue list with them. Parsing walks the block once with a moving offset and
 * checks the remaining size before each track and index record.
 */
#include "flac/cue_sheet.h"

#include <cstdio>

#include "vlm/endian.h"

namespace vlm {
namespace {

// Sizes from the FLAC format: catalog number, lead-in, flags and reserved
// bytes, track count; per track offset, number, ISRC, flags and reserved,
// index count; per index offset, number, reserved.
constexpr size_t kSheetHeader = 128 + 8 + 1 + 258 + 1;
constexpr size_t kTrackHeader = 8 + 1 + 12 + 1 + 13 + 1;
constexpr size_t kIndexPoint = 8 + 1 + 3;

uint64_t LoadBE64(const uint8_t* b) { return ((uint64_t)LoadBE32(b) << 32) | LoadBE32(b + 4); }

// Widens byte by byte, which is right only for ASCII such as the labels made here.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

std::vector<FlacCuePoint> ParseCueSheet(const uint8_t* data, size_t size, bool* complete) {
  std::vector<FlacCuePoint> points;
  if (complete) *complete = false;
  if (size < kSheetHeader) return points;
  size_t at = kSheetHeader;
  const unsigned tracks = data[kSheetHeader - 1];
  for (unsigned t = 0; t < tracks; ++t) {
    // The offset never passes size, so this subtraction cannot wrap.
    if (size - at < kTrackHeader) return points;
    const uint64_t trackOffset = LoadBE64(data + at);
    const unsigned number = data[at + 8];
    // A track with no index points, as the lead-out has, adds nothing to the list.
    const unsigned indexes = data[at + kTrackHeader - 1];
    at += kTrackHeader;
    char label[16];
    std::snprintf(label, sizeof label, "Track %02u", number);
    for (unsigned i = 0; i < indexes; ++i) {
      if (size - at < kIndexPoint) return points;
      uint64_t position = trackOffset + LoadBE64(data + at);
      // A sum below trackOffset has wrapped past 64 bits. That case and any position above 32 bits
      // are held at UINT32_MAX.
      if (position < trackOffset || position > UINT32_MAX) position = UINT32_MAX;
      points.push_back({(uint32_t)position, label});
      at += kIndexPoint;
    }
  }
  if (complete) *complete = true;
  return points;
}

bool AddCuePoints(CCueList& list, const std::vector<FlacCuePoint>& points) {
  for (const FlacCuePoint& p : points) {
    std::u16string label = Wide(p.label);
    CueValues v;
    v.position = p.position;
    // The pointer refers to the local string, which must live until the insert returns.
    v.label = label.c_str();
    v.labelLength = (UINT)label.size();
    // On failure the points inserted so far stay in the list.
    if (!list.InsertAfterCurrent(v)) return false;
  }
  return true;
}

bool CueListMatches(const CCueList& list, const std::vector<FlacCuePoint>& points) {
  if ((size_t)list.count() != points.size()) return false;
  size_t i = 0;
  for (const CCuePoint* c = list.head(); c; c = c->next, ++i) {
    if (i >= points.size()) return false;
    const FlacCuePoint& p = points[i];
    if (c->position != p.position || c->length != 0 || BstrView(c->label.get()) != Wide(p.label)) return false;
    // A parsed point carries none of these fields, so any value here means the list differs from
    // the block.
    if (c->language || c->country || c->dialect || c->codePage) return false;
    if (!BstrView(c->note.get()).empty() || !BstrView(c->text.get()).empty()) return false;
  }
  return i == points.size();
}

}  // namespace vlm
