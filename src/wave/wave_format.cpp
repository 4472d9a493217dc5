/*
 * Ties the WAVE probe, reader and writer to one constant descriptor.
 */
#include "wave/wave_format.h"

namespace vlm {
namespace {
// The null ends the list, so a new extension goes before it.
const char* const kWaveExtensions[] = {".wav", nullptr};
}  // namespace

const FormatDescriptor kWaveFormat = {
    .type = TYPE_WAV,
    .typeName = "TYPE_WAV",
    .name = "RIFF WAVE",
    .article = "a",
    .extensions = kWaveExtensions,
    .probe = ProbeWAVFile,
    .read = ReadWaveFile,
    .write = WriteWaveFile,
    .infoSupported = true,
    .cuesWritable = true,
};

}  // namespace vlm
