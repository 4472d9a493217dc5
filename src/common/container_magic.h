// The magic numbers that open the audio containers and codecs a type probe
// meets, so that a probe looking for frame patterns inside the data never
// claims a file that says at its first bytes what it is.
#pragma once
#include <cstdint>
#include <span>

namespace vlm {

enum class ContainerMagic {
  None,
  Riff,         // "RIFF", "RIFX", "RF64"
  Flac,         // "fLaC"
  Ogg,          // "OggS"
  Mp4,          // "ftyp" at byte 4
  Aiff,         // "FORM"
  MonkeysAudio, // "MAC "
  WavPack,      // "wvpk"
  MusepackSv8,  // "MPCK"
  MusepackSv7,  // "MP+"
  Id3v2,        // "ID3": a tag in front of something else
};

// Bytes needed to tell every magic number apart.
constexpr size_t kContainerMagicBytes = 8;

ContainerMagic MagicOf(std::span<const uint8_t> head);

}  // namespace vlm
