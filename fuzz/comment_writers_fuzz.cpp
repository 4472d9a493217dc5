// A title write into any bytes by the FLAC and the Ogg Opus writers: either
// the write is refused and the file keeps every byte, or the file reads back
// with the new title, its old information, and every other comment (vendor
// included) byte for byte in its old order.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "flac/flac_format.h"
#include "flac/flac_layout.h"
#include "fuzz_support.h"
#include "support/write_through_target.h"
#include "opus/opus_format.h"
#include "opus/opus_stream.h"
#include "vlm/byte_source.h"
#include "vorbis_comment/comment_block.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Comments {
  vlm::CommentBlock block;
  bool present = true;  // false: the file has no comment block
};

// The comments the reader takes, or nothing when they cannot be parsed whole.
using CommentsOf = std::optional<Comments> (*)(const Bytes&);

std::optional<Comments> FlacComments(const Bytes& file) {
  vlm::MemoryBytes in(file.data(), file.size());
  vlm::FlacLayout layout;
  if (!vlm::ReadFlacLayout(in, layout)) return std::nullopt;
  const vlm::FlacBlock* block = layout.Find(vlm::FlacBlockType::VorbisComment);
  if (!block) return Comments{{}, false};
  Bytes body;
  if (!vlm::ReadBlockBody(in, *block, body)) return std::nullopt;
  std::optional<vlm::ParsedCommentPacket> parsed = vlm::ParseCommentPacket(body, vlm::kBareCommentBlock);
  if (!parsed) return std::nullopt;
  return Comments{parsed->block};
}

std::optional<Comments> OpusComments(const Bytes& file) {
  vlm::OpusStreamStart start;
  if (!vlm::ReadOpusStart(vlm::MemoryBytes(file.data(), file.size()), start)) return std::nullopt;
  std::optional<vlm::ParsedCommentPacket> parsed = vlm::ParseCommentPacket(start.tags, vlm::kOpusTagsPacket);
  if (!parsed) return std::nullopt;
  return Comments{parsed->block};
}

bool IsTitle(const std::string& entry) {
  static const char kKey[] = "title=";
  if (entry.size() < sizeof kKey - 1) return false;
  for (size_t i = 0; i < sizeof kKey - 1; ++i)
    if ((char)std::tolower((unsigned char)entry[i]) != kKey[i]) return false;
  return true;
}

vlm::CommentList WithoutTitles(vlm::CommentList entries) {
  std::erase_if(entries, IsTitle);
  return entries;
}

size_t TitleCount(const vlm::CommentList& entries) {
  return (size_t)std::count_if(entries.begin(), entries.end(), IsTitle);
}

struct Writer {
  const char* extension;
  vlm::WriteOutcome (*write)(vlm::AudioState&, const vlm::FileName&, vlm::WriteTarget&);
  bool (*read)(vlm::AudioState&, const vlm::ByteSource&);
  CommentsOf comments;
};

const Writer kWriters[] = {
    {".flac", vlm::WriteFlacFile, vlm::ReadFlacMetadata, FlacComments},
    {".opus", vlm::WriteOpusFile, vlm::ReadOpusMetadata, OpusComments},
};

void RoundTrip(const Bytes& input, const Writer& w) {
  const std::string& path = vlmfuzz::ScratchFile(input.data(), input.size(), w.extension);
  vlm::AudioState before;
  w.read(before, vlm::MemoryBytes(input.data(), input.size()));
  vlm::AudioState state;
  w.read(state, vlm::MemoryBytes(input.data(), input.size()));
  // The title's length follows the input, so that some writes fit in place
  // and some need a new file.
  const std::u16string title = u"fuzz title" + std::u16string(input.size() % 600, u'x');
  state.infoTitle.AssignWide(title);
  vlm::WriteOutcome outcome = vlmtest::WriteThroughTarget(w.write, state, vlm::FileName{nullptr, path});
  Bytes after = vlmfuzz::Contents(path);
  if (outcome.status != vlm::WriteStatus::Written) {
    if (after != input) std::abort();  // a refused write changed the file
    return;
  }
  vlm::AudioState back;
  if (!w.read(back, vlm::MemoryBytes(after.data(), after.size())) || back.infoTitle.view() != title ||
      back.Samples != before.Samples || back.Frequency != before.Frequency || back.Channels != before.Channels)
    std::abort();
  // A written file's comments were read whole before, and are read whole after.
  std::optional<Comments> old = w.comments(input), now = w.comments(after);
  if (!old || !now || !now->present) std::abort();
  const vlm::CommentList& was = old->block.entries;
  const vlm::CommentList& is = now->block.entries;
  if (WithoutTitles(was) != WithoutTitles(is)) std::abort();
  // Several titles stay several; one is added only where there was none.
  if (TitleCount(is) != std::max<size_t>(TitleCount(was), 1)) std::abort();
  if (old->present && old->block.vendor != now->block.vendor) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input(data, data + size);
  for (const Writer& w : kWriters) RoundTrip(input, w);
  return 0;
}
