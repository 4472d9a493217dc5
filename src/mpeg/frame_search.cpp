// The frame search: the first megabytes of the file scanned for layer II and
// III headers, a vote on the stream's format, and estimated statistics.
#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "id3/id3v2_header.h"
#include "mpeg/file_window.h"
#include "mpeg/frame_header.h"
#include "mpeg/mp3_info.h"
#include "vlm/trace.h"

namespace vlm {

namespace {

constexpr int64_t kBlockSize = 10000;
constexpr int64_t kSearchLimit = 4000000;
constexpr int64_t kSparseLimit = 1000000;  // give up here with fewer than 3 headers
constexpr int kMaxRecords = 201;

struct HeaderRecord {
  int bitrate, frequency, version, layer, channelMode;
  int64_t offset;

  auto format() const { return std::make_tuple(frequency, layer, version, channelMode); }
};

std::vector<HeaderRecord> CollectHeaders(FileWindow& file, int64_t fileSize) {
  std::vector<HeaderRecord> records;
  records.reserve(kMaxRecords);
  CFrameHeader header;
  // The search begins behind the ID3v2 tags at the start: a large picture or
  // many small frames would otherwise hold false syncs, or fill the window
  // before the audio begins. Its limits count from there.
  const int64_t start = EndOfId3v2Tags(
      [&file](int64_t offset, uint8_t* out, size_t n) { return file.ReadAt(offset, out, n); }, fileSize);
  int64_t position = start;
  int accepted = 0;
  while (fileSize > 0) {
    if (position - start > kSparseLimit && accepted < 3) {
      VLM_TRACE("mpeg: %d frame headers in the first %lld bytes of audio; the search gives up", accepted,
                (long long)kSparseLimit);
      break;
    }
    const uint8_t* block = nullptr;
    int64_t n = (int64_t)file.View(position, kBlockSize, block);
    if (n <= 5 || position - start + n > kSearchLimit) {
      if (n > 5)
        VLM_TRACE("mpeg: the search stops at its limit of %lld bytes with %d frame headers", (long long)kSearchLimit,
                  accepted);
      break;
    }
    int64_t o = 0;
    while (o < n - 4) {
      header.SetHeader(block + o);
      if (header.IsValid() && header.GetLayer() != 1) {
        records.push_back({header.GetBitrate(), header.GetFrequency(), header.GetVersion(), header.GetLayer(),
                           header.GetChannelMode(), position + o});
        // Resume shortly before the next frame, with or without its padding byte.
        o += NominalFrameLength(header.GetBitrate(), header.GetFrequency(), header.GetVersion()) - 3;
        ++accepted;
      }
      if (accepted >= kMaxRecords) break;
      ++o;
    }
    position += o;
    if (accepted >= kMaxRecords || position >= fileSize) break;
  }
  return records;
}

// Lowers (or raises) a bound only on the fourth value beyond it, so a few
// stray frames do not widen the range.
void DelayedBound(int rate, int32_t& bound, int& counter, bool lower) {
  if (lower ? rate >= bound : rate <= bound) return;
  if (counter > 2) {
    bound = rate;
    counter = 0;
  } else {
    ++counter;
  }
}

}  // namespace

void CMp3Info::SearchFrames(const ByteSource& bytes) {
  FileWindow file(bytes);
  SearchFrames(file);
}

void CMp3Info::SearchFrames(FileWindow& file) {
  if (!file.ok()) return;
  firstFramePos = infoFramePos = -1;
  fileSize = file.size();
  std::vector<HeaderRecord> records = CollectHeaders(file, fileSize);

  // The last header found takes no part: its frame may be cut off.
  int voters = (int)records.size() - 1;
  if (voters > 0) {
    // The most common format; ties go to the smallest frequency, layer,
    // version and channel mode, in that order. Counted over the sorted
    // formats, whose first longest run is that winner.
    using Format = decltype(records[0].format());
    std::vector<Format> formats;
    formats.reserve((size_t)voters);
    for (int i = 0; i < voters; ++i) formats.push_back(records[(size_t)i].format());
    std::sort(formats.begin(), formats.end());
    Format winnerFormat = formats[0];
    size_t winnerCount = 0;
    for (size_t i = 0; i < formats.size();) {
      size_t j = i;
      while (j < formats.size() && formats[j] == formats[i]) ++j;
      if (j - i > winnerCount) {
        winnerCount = j - i;
        winnerFormat = formats[i];
      }
      i = j;
    }
    std::tie(frequency, layer, version, channelMode) = winnerFormat;

    int first = 0;
    while (records[first].format() != winnerFormat) ++first;
    firstFramePos = records[first].offset;
    // An encoder's information frame may differ from the audio in its channel
    // mode only, and then opens the stream ahead of the first counted frame.
    const HeaderRecord& opening = records[0];
    infoFramePos = opening.frequency == frequency && opening.layer == layer && opening.version == version
                       ? opening.offset
                       : firstFramePos;
    minBitrate = maxBitrate = records[first].bitrate;

    int matches = 0, lowerSeen = 0, higherSeen = 0;
    double sum = 0;
    for (int j = 0; j < voters; ++j) {
      if (records[j].format() != winnerFormat) continue;
      ++matches;
      sum += records[j].bitrate;
      DelayedBound(records[j].bitrate, minBitrate, lowerSeen, true);
      DelayedBound(records[j].bitrate, maxBitrate, higherSeen, false);
    }
    avgBitrate = (int32_t)(sum / matches);
    int length = NominalFrameLength(avgBitrate, frequency, version);
    frameCount = length > 0 ? (fileSize - firstFramePos) / length : 0;
  }

  // Within 5 kbit/s of a bound the stream counts as constant-rate.
  if (std::abs(avgBitrate - minBitrate) <= 5) avgBitrate = maxBitrate = minBitrate;
  if (std::abs(avgBitrate - maxBitrate) <= 5) avgBitrate = minBitrate = maxBitrate;
}

}  // namespace vlm
