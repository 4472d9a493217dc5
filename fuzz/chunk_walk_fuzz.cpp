// The chunk walk on arbitrary bytes in memory, by each of its rules and in
// both byte orders: every chunk it gives has its header within the limit and
// behind the one before, and passing over runs of empty chunks gives what a
// walk one header at a time gives, less the empty chunks.
#include <algorithm>
#include <vector>

#include "vlm/chunk_walk.h"

namespace {

constexpr vlm::ChunkSyntax kBigEndian{vlm::ByteOrder::BigEndian, {vlm::FourCC("FORM"), vlm::FourCC("LIST")}};

std::vector<vlm::ChunkInfo> Walk(vlm::ChunkWalk walk) {
  std::vector<vlm::ChunkInfo> out;
  vlm::ChunkInfo c;
  // No walk gives more chunks than the bytes hold headers.
  while (walk.Next(&c)) {
    if (c.headerOffset() + 8 > walk.limit()) __builtin_trap();
    if (!out.empty() && c.headerOffset() < out.back().end()) __builtin_trap();
    out.push_back(c);
  }
  return out;
}

void Check(const vlm::ByteSource& bytes, const vlm::ChunkInfo* parent, vlm::ChunkWalkRules rules) {
  auto walk = [&](vlm::EmptyChunks empty) {
    rules.empty = empty;
    return Walk(parent ? vlm::ChunkWalk(bytes, *parent, rules) : vlm::ChunkWalk(bytes, 0, rules));
  };
  std::vector<vlm::ChunkInfo> each = walk(vlm::EmptyChunks::Given);
  std::vector<vlm::ChunkInfo> skipped = walk(vlm::EmptyChunks::Skipped);
  size_t k = 0;
  for (const vlm::ChunkInfo& c : each) {
    // Empty as read: a chunk cut to its parent may have become size 0.
    uint8_t header[8];
    if (bytes.ReadAt(c.headerOffset(), header, 8) != 8) __builtin_trap();
    if (std::all_of(header, header + 8, [](uint8_t b) { return b == 0; })) continue;
    if (k == skipped.size() || skipped[k].dataOffset != c.dataOffset || skipped[k].size != c.size) __builtin_trap();
    ++k;
  }
  if (k != skipped.size()) __builtin_trap();
  if (parent && rules.pastParent == vlm::PastParent::Clipped)
    for (const vlm::ChunkInfo& c : each)
      if (c.dataEnd() > parent->dataEnd()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlm::MemoryBytes bytes(data, size);
  for (const vlm::ChunkSyntax& syntax : {vlm::kRiffSyntax, kBigEndian}) {
    Check(bytes, nullptr, {.syntax = syntax});
    // The first chunk with a type at the top, and the first such chunk in it.
    vlm::ChunkWalk top(bytes, 0, {.syntax = syntax});
    vlm::ChunkInfo outer, inner;
    while (top.Next(&outer) && !syntax.HasType(outer.id)) {
    }
    if (!syntax.HasType(outer.id)) continue;
    for (vlm::PastParent past : {vlm::PastParent::EndsWalk, vlm::PastParent::Clipped, vlm::PastParent::Given}) {
      Check(bytes, &outer, {.syntax = syntax, .pastParent = past});
      vlm::ChunkWalk in(bytes, outer, {.syntax = syntax, .pastParent = past});
      while (in.Next(&inner))
        if (syntax.HasType(inner.id)) {
          Check(bytes, &inner, {.syntax = syntax, .pastParent = past});
          break;
        }
    }
  }
  return 0;
}
