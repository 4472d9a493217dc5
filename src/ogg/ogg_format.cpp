/*
 * Fills the one constant descriptor through which Ogg Vorbis files are probed, read and written;
 * its extension list ends with a null pointer.
 */
#include "ogg/ogg_format.h"

namespace vlm {
namespace {
const char* const kOggExtensions[] = {".ogg", ".oga", nullptr};
}  // namespace

const FormatDescriptor kOggVorbisFormat = {
    .type = TYPE_OGG,
    .typeName = "TYPE_OGG",
    .name = "Ogg Vorbis",
    .article = "an",
    .extensions = kOggExtensions,
    .probe = ProbeOggVorbisFile,
    .read = ReadOggVorbisFile,
    .write = WriteOggVorbisFile,
    .infoSupported = true,
    .cuesWritable = false,
};

}  // namespace vlm
