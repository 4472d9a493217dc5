/*
 * Answers questions about AIFC compression types from one constant table, which FindCompression
 * searches and the other functions build on. An unknown id is no error: it gets the file's own
 * name for it, format tag 0 and one sample frame per counted frame.
 */
#include "aiff/aiff_compression.h"

#include "vlm/waveformat.h"

namespace vlm::aiff {
namespace {

constexpr LONG kGsm610Tag = 0x0031;

// Both spellings of the types that older writers gave in capitals.
constexpr Compression kCompressions[] = {
    {kCompressionNone, "PCM", WAVE_FORMAT_PCM},
    {FourCC("twos"), "PCM", WAVE_FORMAT_PCM},
    {FourCC("sowt"), "PCM little-endian", WAVE_FORMAT_PCM},
    {FourCC("raw "), "PCM unsigned", WAVE_FORMAT_PCM},
    {FourCC("in24"), "PCM", WAVE_FORMAT_PCM},
    {FourCC("in32"), "PCM", WAVE_FORMAT_PCM},
    {FourCC("fl32"), "IEEE Float", WAVE_FORMAT_IEEE_FLOAT},
    {FourCC("FL32"), "IEEE Float", WAVE_FORMAT_IEEE_FLOAT},
    {FourCC("fl64"), "IEEE Float", WAVE_FORMAT_IEEE_FLOAT},
    {FourCC("FL64"), "IEEE Float", WAVE_FORMAT_IEEE_FLOAT},
    {FourCC("alaw"), "A-Law", WAVE_FORMAT_ALAW},
    {FourCC("ALAW"), "A-Law", WAVE_FORMAT_ALAW},
    {FourCC("ulaw"), "mu-Law", WAVE_FORMAT_MULAW},
    {FourCC("ULAW"), "mu-Law", WAVE_FORMAT_MULAW},
    {FourCC("ima4"), "IMA 4:1 ADPCM", 0, 64},
    {FourCC("MAC3"), "MACE 3:1", 0, 6},
    {FourCC("MAC6"), "MACE 6:1", 0, 6},
    {FourCC("GSM "), "GSM 6.10", kGsm610Tag, 160},
    {FourCC("QDMC"), "QDesign Music", 0},
    {FourCC("QDM2"), "QDesign Music 2", 0},
    {FourCC("Qclp"), "Qualcomm PureVoice", 0},
};

}  // namespace

// Compares the id exactly, case included, so each spelling needs its own row. The result points
// into the constant table and is not to be freed.
const Compression* FindCompression(FOURCC id) {
  for (const Compression& c : kCompressions)
    if (c.id == id) return &c;
  return nullptr;
}

std::string CompressionName(FOURCC id, const std::string& nameInFile) {
  if (const Compression* c = FindCompression(id)) return c->name;
  return nameInFile.empty() ? FourCCToString(id) : nameInFile;
}

// 0 covers both an unknown id and a known type whose row has no tag.
LONG CompressionFormatTag(FOURCC id) {
  const Compression* c = FindCompression(id);
  return c ? c->formatTag : 0;
}

// 1000 packets of "ima4" make 64000 frames. The product is 64-bit because a 32-bit count times 160
// can exceed 32 bits.
uint64_t SampleFrames(FOURCC id, uint32_t counted) {
  const Compression* c = FindCompression(id);
  return (uint64_t)counted * (c ? c->framesPerCount : 1);
}

}  // namespace vlm::aiff
