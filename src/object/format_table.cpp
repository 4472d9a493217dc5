#include "object/format_table.h"

#include "aiff/aiff_format.h"
#include "avi/avi_format.h"
#include "flac/flac_format.h"
#include "mp4/mp4_format.h"
#include "mpeg/mpeg_format.h"
#include "musepack/musepack_format.h"
#include "ogg/ogg_format.h"
#include "opus/opus_format.h"
#include "wave/wave_format.h"
#include "wma/wma_format.h"
#ifdef VLM_WITH_TOY_FORMAT
#include "toy/toy_format.h"  // the tests' example of a new format
#endif

namespace vlm {
namespace {

// The probe order of the queries. The AVI probe answers "not audio" for
// anything that is not AVI and so ends the search: a new format goes before
// it. The held WMA component comes last.
const FormatDescriptor* const kFormats[] = {
    &kWaveFormat,
    &kMpegFormat,
    &kOggVorbisFormat,
    &kMusepackFormat,
    &kFlacFormat,
    &kOpusFormat,
    &kMp4Format,
    &kAiffFormat,
#ifdef VLM_WITH_TOY_FORMAT
    &kToyFormat,
#endif
    &kAviFormat,
    &kWmaFormat,
};

const SharedExtension kSharedExtensions[] = {
    {TYPE_OGG, &kOpusFormat},
};

}  // namespace

const FormatDescriptor* FormatForFile(SHORT type, const ByteSource& file) {
  for (const auto& shared : kSharedExtensions)
    if (shared.named == type && shared.format->probe(file) > 0) return shared.format;
  return FormatOfType(type);
}

const FormatDescriptor* FormatOfType(SHORT type) {
  for (const FormatDescriptor* f : kFormats)
    if (f->type == type) return f;
  return nullptr;
}

std::span<const FormatDescriptor* const> AllFormats() { return kFormats; }

std::span<const SharedExtension> SharedExtensions() { return kSharedExtensions; }

}  // namespace vlm
