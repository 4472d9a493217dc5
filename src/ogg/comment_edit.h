// The comment rewriter: copies an Ogg Vorbis stream with a new comment header
// in its first logical stream. The identification and setup headers and the
// audio packets pass unchanged into freshly built pages; pages of other
// logical streams and everything after the first stream are copied as they
// stand.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "ogg/byte_stream.h"
#include "vorbis_comment/tag_comments.h"

namespace vlm {

// The input is read in chunks of this many bytes.
constexpr long kOggChunkSize = 8500;

// One rewrite's state; it releases every part it holds when it ends.
struct CommentEditState {
  CommentEditState();
  ~CommentEditState();
  CommentEditState(const CommentEditState&) = delete;
  CommentEditState& operator=(const CommentEditState&) = delete;

  StreamSource* input = nullptr;
  ByteSink* output = nullptr;  // while writing: pages of other streams pass to it
  ogg_sync_state sync;
  ogg_stream_state stream;  // the first logical stream of the input
  vorbis_info info;
  vorbis_comment fileComments;  // as the file has them
  CommentList comments;          // to be written (padding for the next time follows them)
  uint32_t serial = 0;
  std::vector<unsigned char> identification;
  std::vector<unsigned char> setup;
  std::string vendor;
  long previousBlock = 0;
  // Whole pages of other logical streams met among the header pages.
  std::vector<unsigned char> otherPages;
  // Set once the first logical stream is over: from here on the input in
  // the sync buffer (from rawFrom) and after it is copied as it stands.
  bool streamEnded = false;
  long rawFrom = 0;
};

// The stream with the tags of the list (as TagComments makes it) merged
// into its comments (MergeTagComments): 1 on success, -1 on failure
// (nothing usable was written).
int RewriteComments(StreamSource& input, ByteSink& output, const CommentList& tags);
// The entries of a parsed comment header, byte for byte.
CommentList FileCommentList(const vorbis_comment& comments);
// 0 when the input begins with the three Vorbis headers, -1 otherwise.
int CommentEditOpen(CommentEditState& state, StreamSource& input);
// 0 when the whole stream has been written, -1 otherwise.
int CommentEditWrite(CommentEditState& state, ByteSink& output);
// 1 with the next audio packet of the first logical stream, 0 when it is over,
// -1 on a read or write error. The packet's bytes live until the next call.
int FetchNextPacket(CommentEditState& state, ogg_packet* packet);
// The number of samples the packet adds, from its and the previous block size.
long PacketSampleCount(CommentEditState& state, ogg_packet* packet);
// The page's header bytes, then its body bytes.
bool WritePage(const ogg_page& page, ByteSink& output);

}  // namespace vlm
