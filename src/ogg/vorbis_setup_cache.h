// libvorbis's parse of a Vorbis setup header, made once for all the files
// that carry the same one. Every file from one encoder at one quality, rate
// and channel count holds the same codebooks, and unpacking them is most of
// the cost of reading a small file. A library holds many such settings, so
// the parses used last are kept by the packets' content (a hash, then a byte
// compare), up to a few hundred of them and a few MiB of memory in all.
#pragma once
#include <vorbis/codec.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vlm {

class ParsedSetup {
 public:
  // The setup packet parsed after the identification packet, as
  // vorbis_synthesis_headerin parses it once the comment packet was taken.
  ParsedSetup(std::span<const uint8_t> id, std::span<const uint8_t> setup);
  ~ParsedSetup();
  ParsedSetup(const ParsedSetup&) = delete;
  ParsedSetup& operator=(const ParsedSetup&) = delete;

  bool Matches(std::span<const uint8_t> id, std::span<const uint8_t> setup) const;
  // What vorbis_synthesis_headerin returned for the setup packet (0: taken).
  int result() const { return result_; }
  // The heap this parse holds (its packets and libvorbis's tables), as
  // measured when it was made.
  size_t footprint() const { return footprint_; }
  // The stream information with the modes, for vorbis_packet_blocksize
  // (which only reads it, so threads may share it).
  vorbis_info* modes() const { return &info_; }

 private:
  std::vector<uint8_t> id_, setup_;
  mutable vorbis_info info_;
  vorbis_comment comments_;
  int result_ = 0;
  size_t footprint_ = 0;
};

// The parse of this setup packet after this identification packet: a kept
// one when the same pair came before, else made now (and kept when small,
// in place of the ones used longest ago when the cache is full).
std::shared_ptr<const ParsedSetup> ParseVorbisSetup(std::span<const uint8_t> id, std::span<const uint8_t> setup);

}  // namespace vlm
