/*
 * One constant entry that ties the Opus type code to its file extensions, probe, reader and
 * writer.
 */
#include "opus/opus_format.h"

namespace vlm {
namespace {
const char* const kOpusExtensions[] = {".opus", nullptr};
}  // namespace

const FormatDescriptor kOpusFormat = {TYPE_OPUS, "Ogg Opus", kOpusExtensions, ProbeOpusFile,
                                      ReadOpusFile, WriteOpusFile, true, false};

}  // namespace vlm
