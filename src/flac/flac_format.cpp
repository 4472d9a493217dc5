/*
 * Binds the FLAC type code, name, null-terminated extension list and entry points into one
 * descriptor.
 */
#include "flac/flac_format.h"

namespace vlm {
namespace {
const char* const kFlacExtensions[] = {".flac", nullptr};
}  // namespace

const FormatDescriptor kFlacFormat = {TYPE_FLAC, "FLAC", kFlacExtensions, ProbeFlacFile,
                                      ReadFlacFile, WriteFlacFile, true, false};

}  // namespace vlm
