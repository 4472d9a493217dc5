#include "ogg/vorbis_setup_cache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace vlm {
namespace {

// Real setup headers take a few KiB; only such are kept, and only a few, so
// what stays in memory is bounded by a few reads' worth whatever the files.
constexpr size_t kLargestKept = 64 * 1024;
constexpr size_t kKept = 2;

// A comment packet with no vendor text and no comments: the setup packet is
// only taken once a comment packet was, and its parse reads nothing of it.
constexpr uint8_t kEmptyCommentPacket[] = {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};

int HeaderIn(vorbis_info& info, vorbis_comment& comments, std::span<const uint8_t> bytes, bool first) {
  ogg_packet p{};
  p.packet = const_cast<unsigned char*>(bytes.data());
  p.bytes = (long)bytes.size();
  p.b_o_s = first ? 1 : 0;
  return vorbis_synthesis_headerin(&info, &comments, &p);
}

bool Same(const std::vector<uint8_t>& kept, std::span<const uint8_t> bytes) {
  return kept.size() == bytes.size() && std::equal(kept.begin(), kept.end(), bytes.begin());
}

}  // namespace

ParsedSetup::ParsedSetup(std::span<const uint8_t> id, std::span<const uint8_t> setup)
    : id_(id.begin(), id.end()), setup_(setup.begin(), setup.end()) {
  vorbis_info_init(&info_);
  vorbis_comment_init(&comments_);
  result_ = HeaderIn(info_, comments_, id_, true);
  if (result_ == 0) result_ = HeaderIn(info_, comments_, kEmptyCommentPacket, false);
  if (result_ == 0) result_ = HeaderIn(info_, comments_, setup_, false);
}

ParsedSetup::~ParsedSetup() {
  vorbis_comment_clear(&comments_);
  vorbis_info_clear(&info_);
}

bool ParsedSetup::Matches(std::span<const uint8_t> id, std::span<const uint8_t> setup) const {
  return Same(setup_, setup) && Same(id_, id);
}

std::shared_ptr<const ParsedSetup> ParseVorbisSetup(std::span<const uint8_t> id, std::span<const uint8_t> setup) {
  static std::mutex mutex;
  static std::array<std::shared_ptr<const ParsedSetup>, kKept> kept;  // the last used first
  {
    std::lock_guard<std::mutex> guard(mutex);
    for (size_t i = 0; i < kept.size(); ++i) {
      if (kept[i] && kept[i]->Matches(id, setup)) {
        std::rotate(kept.begin(), kept.begin() + (long)i, kept.begin() + (long)i + 1);
        return kept[0];
      }
    }
  }
  auto made = std::make_shared<const ParsedSetup>(id, setup);
  if (setup.size() + id.size() <= kLargestKept) {
    std::lock_guard<std::mutex> guard(mutex);
    std::rotate(kept.begin(), kept.end() - 1, kept.end());
    kept[0] = made;
  }
  return made;
}

}  // namespace vlm
