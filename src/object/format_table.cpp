#include "object/format_table.h"

#include "avi/avi_format.h"
#include "mpeg/mpeg_format.h"
#include "musepack/musepack_format.h"
#include "ogg/ogg_format.h"
#include "wave/wave_format.h"
#include "wma/wma_format.h"

namespace vlm {
namespace {

// The probe order of the queries: the file-alone probes first, the held WMA
// component last.
const FormatDescriptor* const kFormats[] = {
    &kWaveFormat, &kMpegFormat, &kOggVorbisFormat, &kMusepackFormat, &kAviFormat, &kWmaFormat,
};

}  // namespace

const FormatDescriptor* FormatOfType(SHORT type) {
  for (const FormatDescriptor* f : kFormats)
    if (f->type == type) return f;
  return nullptr;
}

std::span<const FormatDescriptor* const> AllFormats() { return kFormats; }

}  // namespace vlm
