#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>

#include "ogg/ogg_format.h"
#include "ogg/comment_edit.h"
#include "ogg/tag_comments.h"
#include "vlm/muldiv.h"

namespace vlm {
namespace {

size_t ReadCallback(void* data, size_t size, size_t count, void* file) {
  return std::fread(data, size, count, static_cast<FILE*>(file));
}
int SeekCallback(void* file, ogg_int64_t offset, int whence) {
  return ::fseeko(static_cast<FILE*>(file), (off_t)offset, whence);
}
long TellCallback(void* file) { return (long)::ftello(static_cast<FILE*>(file)); }

// The library never closes the file; it is ours on every path.
constexpr ov_callbacks kCallbacks = {ReadCallback, SeekCallback, nullptr, TellCallback};

// A file opened as an Ogg Vorbis stream by the library, released at scope end.
class VorbisFile {
 public:
  explicit VorbisFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (file_) opened_ = ov_open_callbacks(file_, &vf_, nullptr, 0, kCallbacks) == 0;
  }
  ~VorbisFile() {
    if (opened_) ov_clear(&vf_);
    if (file_) std::fclose(file_);
  }
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;

  bool opened() const { return opened_; }
  FILE* file() const { return file_; }
  OggVorbis_File* get() { return &vf_; }

 private:
  FILE* file_;
  OggVorbis_File vf_;
  bool opened_ = false;
};

void FillInformation(AudioState& state, OggVorbis_File* vf, const vorbis_info& info) {
  state.FormatTag = 1;
  state.Frequency = (LONG)info.rate;
  state.Channels = info.channels;
  state.Bitrate = (LONG)(info.bitrate_nominal / 1000);  // kilobits; an unset rate (-1) gives 0
  state.BitsPerSample = 16;
  // Samples of every link, from the granule positions: nothing is decoded.
  ogg_int64_t total = ov_pcm_total(vf, -1);
  state.Samples = total > 0 ? (LONG)(uint32_t)(uint64_t)total : 0;
  state.Duration = MulDiv(1000, state.Samples, state.Frequency);
  char text[128];
  std::snprintf(text, sizeof text, "Ogg Vorbis %d Hz; %s; %d Kbps; ", (int)state.Frequency,
                state.Channels == 1 ? "Mono" : "Stereo", (int)state.Bitrate);
  state.SetFormatString(text);
}

}  // namespace

void ReadOggVorbisFile(AudioState& state, const FileName& name) {
  VorbisFile vf(name.path);
  const vorbis_info* info = vf.opened() ? ov_info(vf.get(), 0) : nullptr;
  if (!info) {
    state.Type = TYPE_NONE;
    state.ResetInformation();
    return;
  }
  if (::fseeko(vf.file(), 0, SEEK_END) == 0) state.Size = (LONG)(uint32_t)(uint64_t)::ftello(vf.file());
  FillInformation(state, vf.get(), *info);
  if (vorbis_comment* comments = ov_comment(vf.get(), 0)) ReadTagComments(state, FileCommentList(*comments));
}

int ProbeOggVorbisFile(const std::string& path) { return VorbisFile(path).opened() ? 1 : 0; }

namespace {
const char* const kOggExtensions[] = {".ogg", nullptr};
}  // namespace

const FormatDescriptor kOggVorbisFormat = {TYPE_OGG, "Ogg Vorbis", kOggExtensions, ProbeOggVorbisFile,
                                           ReadOggVorbisFile, WriteOggVorbisFile, true, false};

}  // namespace vlm
