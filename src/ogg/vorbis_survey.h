// What vorbisfile's open of a seekable file finds (libvorbis 1.3): the first
// link's stream information and comments, and the samples of all links
// (ov_pcm_total). The pages are found as vorbisfile finds them, the headers
// are parsed by libvorbis and the start of each link is counted from the
// packets' block sizes, as vorbisfile counts it; what an open does besides
// (setting up a decoder, positioning for playback) is left out. The page
// searches are linear in the file's size whatever it holds: the backward
// search for a link's last page steps back 64 KiB at a time as vorbisfile
// does, but reads each step once, and after 1 MiB without a page it finds
// the last page by one forward pass instead.
#pragma once
#include <cstdint>
#include <optional>

#include "vlm/byte_source.h"
#include "vorbis_comment/comment_block.h"

namespace vlm {

struct VorbisSurvey {
  long rate = 0;
  int channels = 0;
  long bitrateNominal = 0;
  CommentList comments;      // of the first link
  int64_t totalSamples = 0;  // of every link
};

// Nothing when vorbisfile would refuse the file.
std::optional<VorbisSurvey> SurveyVorbisFile(const ByteSource& in);

}  // namespace vlm
