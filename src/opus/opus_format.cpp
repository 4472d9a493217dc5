/*
 * Binds the Opus probe, read and write functions into one constant descriptor, with ".opus" as the
 * sole entry of its null-ended extension list.
 */
#include "opus/opus_format.h"

namespace vlm {
namespace {
const char* const kOpusExtensions[] = {".opus", nullptr};
}  // namespace

const FormatDescriptor kOpusFormat = {
    .type = TYPE_OPUS,
    .typeName = "TYPE_OPUS",
    .name = "Ogg Opus",
    .article = "an",
    .extensions = kOpusExtensions,
    .probe = ProbeOpusFile,
    .read = ReadOpusFile,
    .write = WriteOpusFile,
    .infoSupported = true,
    .cuesWritable = false,
};

}  // namespace vlm
