// The SV8 packet reader on arbitrary bytes, straight from memory; the
// stream's end is taken from the input too, so that short and cut streams
// are tried.
#include <cstdint>
#include <cstring>

#include "musepack/mpc_sv8_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first two bytes say how many bytes to leave out at the end, as
  // trailing tags are.
  uint64_t cut = 0;
  if (size >= 2) {
    cut = (uint64_t)data[0] | ((uint64_t)data[1] << 8);
    data += 2;
    size -= 2;
  }
  vlm::MemoryBytes bytes(std::span<const uint8_t>(data, size));
  std::optional<vlm::Sv8Stream> s = vlm::ReadSv8Stream(bytes, cut < size ? size - cut : 0);
  if (s) {
    // What a reader takes from it must be within the data.
    if (s->audioEnd > size || s->audioStart > size) __builtin_trap();
    (void)s->AudioBytes();
  }
  uint64_t value = 0;
  vlm::DecodeSv8Size(std::span<const uint8_t>(data, size), value);
  return 0;
}
