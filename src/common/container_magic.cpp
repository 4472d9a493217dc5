/*
 * Compares the first bytes of a file with fixed markers and returns the kind of the first one that
 * matches, or None.
 */
#include "common/container_magic.h"

#include <cstring>

namespace vlm {
namespace {

// The length is checked before the bytes, so a short head fails to match instead of being read
// past its end: "ftyp" at offset 4 needs 8 bytes.
bool At(std::span<const uint8_t> head, size_t offset, const char* magic) {
  const size_t n = std::strlen(magic);
  return head.size() >= offset + n && std::memcmp(head.data() + offset, magic, n) == 0;
}

}  // namespace

ContainerMagic MagicOf(std::span<const uint8_t> head) {
  if (At(head, 0, "RIFF") || At(head, 0, "RIFX") || At(head, 0, "RF64")) return ContainerMagic::Riff;
  if (At(head, 0, "fLaC")) return ContainerMagic::Flac;
  if (At(head, 0, "OggS")) return ContainerMagic::Ogg;
  if (At(head, 4, "ftyp")) return ContainerMagic::Mp4;
  if (At(head, 0, "FORM")) return ContainerMagic::Aiff;
  if (At(head, 0, "MAC ")) return ContainerMagic::MonkeysAudio;
  if (At(head, 0, "wvpk")) return ContainerMagic::WavPack;
  if (At(head, 0, "MPCK")) return ContainerMagic::MusepackSv8;
  if (At(head, 0, "MP+")) return ContainerMagic::MusepackSv7;
  if (At(head, 0, "ID3")) return ContainerMagic::Id3v2;
  return ContainerMagic::None;
}

}  // namespace vlm
