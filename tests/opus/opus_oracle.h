// opusfile as the oracle for an Opus file's sample count and channels.
#pragma once
#include <opus/opusfile.h>

#include <string>

namespace vlmtest {

struct OpusfileView {
  bool opened = false;
  long long samples = -1;  // every link, without the pre-skip
  int channels = 0;
  int preSkip = 0;         // of the first link
};

inline OpusfileView ViewWithOpusfile(const std::string& path) {
  OpusfileView v;
  int error = 0;
  OggOpusFile* f = op_open_file(path.c_str(), &error);
  if (!f) return v;
  v.opened = true;
  v.samples = op_pcm_total(f, -1);
  v.channels = op_channel_count(f, 0);
  v.preSkip = (int)op_head(f, 0)->pre_skip;
  op_free(f);
  return v;
}

}  // namespace vlmtest
