#include "ogg/vorbis_setup_cache.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>

namespace vlm {
namespace {

// Real setup headers take a few KiB and their parse some 30 KiB; only parses
// of at most kLargestKept are kept, at most kKept of them and kBudget in all,
// so what stays in memory is bounded whatever the files hold.
constexpr size_t kLargestKept = 512 * 1024;
constexpr size_t kKept = 256;
constexpr size_t kBudget = 8 * 1024 * 1024;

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

size_t HeapInUse() { return mallinfo2().uordblks; }

uint64_t PacketsHash(std::span<const uint8_t> id, std::span<const uint8_t> setup) {
  auto text = [](std::span<const uint8_t> b) {
    return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
  };
  uint64_t h = std::hash<std::string_view>{}(text(setup));
  return h ^ (std::hash<std::string_view>{}(text(id)) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

struct KeptParse {
  uint64_t hash;
  uint64_t lastUse;
  std::shared_ptr<const ParsedSetup> parse;
};

// The kept parses, in no order; a look-up compares hashes, then bytes.
class SetupCache {
 public:
  std::shared_ptr<const ParsedSetup> Find(uint64_t hash, std::span<const uint8_t> id, std::span<const uint8_t> setup) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (KeptParse& k : kept_) {
      if (k.hash == hash && k.parse->Matches(id, setup)) {
        k.lastUse = ++clock_;
        return k.parse;
      }
    }
    return nullptr;
  }

  void Keep(uint64_t hash, std::shared_ptr<const ParsedSetup> parse) {
    if (parse->footprint() > kLargestKept) return;
    std::lock_guard<std::mutex> guard(mutex_);
    while (!kept_.empty() && (kept_.size() >= kKept || held_ + parse->footprint() > kBudget)) DropOldest();
    held_ += parse->footprint();
    kept_.push_back({hash, ++clock_, std::move(parse)});
  }

 private:
  void DropOldest() {
    auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                   [](const KeptParse& a, const KeptParse& b) { return a.lastUse < b.lastUse; });
    held_ -= oldest->parse->footprint();
    *oldest = std::move(kept_.back());
    kept_.pop_back();
  }

  std::mutex mutex_;
  std::vector<KeptParse> kept_;
  size_t held_ = 0;
  uint64_t clock_ = 0;
};

}  // namespace

ParsedSetup::ParsedSetup(std::span<const uint8_t> id, std::span<const uint8_t> setup) {
  size_t before = HeapInUse();
  id_.assign(id.begin(), id.end());
  setup_.assign(setup.begin(), setup.end());
  vorbis_info_init(&info_);
  vorbis_comment_init(&comments_);
  result_ = HeaderIn(info_, comments_, id_, true);
  if (result_ == 0) result_ = HeaderIn(info_, comments_, kEmptyCommentPacket, false);
  if (result_ == 0) result_ = HeaderIn(info_, comments_, setup_, false);
  // Other threads allocate meanwhile, so the heap's growth is an estimate;
  // it is never taken as less than the packets held.
  size_t after = HeapInUse();
  footprint_ = std::max(after > before ? after - before : 0, id.size() + setup.size()) + sizeof *this;
}

ParsedSetup::~ParsedSetup() {
  vorbis_comment_clear(&comments_);
  vorbis_info_clear(&info_);
}

bool ParsedSetup::Matches(std::span<const uint8_t> id, std::span<const uint8_t> setup) const {
  return Same(setup_, setup) && Same(id_, id);
}

std::shared_ptr<const ParsedSetup> ParseVorbisSetup(std::span<const uint8_t> id, std::span<const uint8_t> setup) {
  static SetupCache cache;
  uint64_t hash = PacketsHash(id, setup);
  if (std::shared_ptr<const ParsedSetup> kept = cache.Find(hash, id, setup)) return kept;
  auto made = std::make_shared<const ParsedSetup>(id, setup);
  cache.Keep(hash, made);
  return made;
}

}  // namespace vlm
