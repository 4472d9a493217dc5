// The comment rewriter's open step on any bytes, and the copy that follows
// when it succeeds.
#include <cstddef>
#include <cstdint>

#include "ogg/comment_edit.h"

namespace {

class DiscardSink final : public vlm::ByteSink {
 public:
  bool Write(const void*, size_t) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlm::MemorySource source(data, size);
  vlm::CommentEditState state;
  if (vlm::CommentEditOpen(state, source) != 0) return 0;
  state.comments = {"Title=fuzz"};
  DiscardSink sink;
  vlm::CommentEditWrite(state, sink);
  return 0;
}
