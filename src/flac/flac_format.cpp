/*
 * Binds the FLAC probe, read and write functions, the .flac extension and the feature flags into
 * one constant descriptor; cues are marked not writable.
 */
#include "flac/flac_format.h"

namespace vlm {
namespace {
const char* const kFlacExtensions[] = {".flac", nullptr};
}  // namespace

const FormatDescriptor kFlacFormat = {
    .type = TYPE_FLAC,
    .typeName = "TYPE_FLAC",
    .name = "FLAC",
    .article = "a",
    .extensions = kFlacExtensions,
    .probe = ProbeFlacFile,
    .read = ReadFlacFile,
    .write = WriteFlacFile,
    .infoSupported = true,
    .cuesWritable = false,
};

}  // namespace vlm
