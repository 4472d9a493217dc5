/*
 * Describes AIFF to the format table: its names, its null-terminated extension list and the
 * functions that probe, read and write it.
 */
#include "aiff/aiff_format.h"

namespace vlm {
namespace {
const char* const kAiffExtensions[] = {".aif", ".aiff", ".aifc", nullptr};
}  // namespace

const FormatDescriptor kAiffFormat = {
    .type = TYPE_AIFF,
    .typeName = "TYPE_AIFF",
    .name = "AIFF",
    .article = "an",
    .extensions = kAiffExtensions,
    .probe = ProbeAiff,
    .read = ReadAiffFile,
    .write = WriteAiffFile,
    .infoSupported = true,
    .cuesWritable = true,
};

}  // namespace vlm
