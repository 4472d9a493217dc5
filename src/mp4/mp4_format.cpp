#include "mp4/mp4_format.h"

namespace vlm {
namespace {
// As peers take them: audio, audiobooks, protected store files, ringtones,
// and the video names, whose audio track is read.
const char* const kMp4Extensions[] = {".m4a", ".m4b", ".m4p", ".m4r", ".mp4", ".m4v", nullptr};
}  // namespace

const FormatDescriptor kMp4Format = {
    .type = TYPE_MP4,
    .typeName = "TYPE_MP4",
    .name = "MP4",
    .article = "an",
    .extensions = kMp4Extensions,
    .probe = ProbeMp4File,
    .read = ReadMp4File,
    .write = WriteMp4File,
    .infoSupported = true,
    .cuesWritable = false,
};

}  // namespace vlm
