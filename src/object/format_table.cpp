#include "object/format_table.h"

#include "avi/avi_format.h"
#include "mpeg/mpeg_format.h"
#include "musepack/musepack_format.h"
#include "ogg/ogg_format.h"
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
#ifdef VLM_WITH_TOY_FORMAT
    &kToyFormat,
#endif
    &kAviFormat,
    &kWmaFormat,
};

}  // namespace

const FormatDescriptor* FormatOfType(SHORT type) {
  for (const FormatDescriptor* f : kFormats)
    if (f->type == type) return f;
  return nullptr;
}

std::span<const FormatDescriptor* const> AllFormats() { return kFormats; }

}  // namespace vlm
