/*
 * Serves the reader and writer of a file type from a static table indexed directly by the type
 * code. The rows must therefore stand in the numeric order of the TYPE_ constants.
 */
#include "core/format_table.h"

#include "avi/avi_format.h"
#include "mpeg/mpeg_format.h"
#include "musepack/musepack_format.h"
#include "ogg/ogg_format.h"
#include "wave/wave_format.h"
#include "wma/wma_format.h"

namespace vlm {

const FormatHandlers* HandlersFor(SHORT type) {
  static const FormatHandlers kTable[] = {
      {nullptr, nullptr},                        // TYPE_NONE
      {ReadWaveFile, WriteWaveFile},             // TYPE_WAV
      {ReadMpegFile, WriteMpegFile},             // TYPE_MPEG
      {ReadOggVorbisFile, WriteOggVorbisFile},   // TYPE_OGG
      {ReadMusepackFile, WriteMusepackFile},     // TYPE_MPC
      {ReadAviFile, nullptr},                    // TYPE_AVI
      {ReadWmaFile, WriteWmaFile},               // TYPE_WMA
  };
  // The first row only keeps the index aligned; TYPE_NONE and negative codes end here.
  if (type <= TYPE_NONE || type > TYPE_WMA) return nullptr;
  return &kTable[type];
}

}  // namespace vlm
