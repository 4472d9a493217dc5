// The Ogg page checksum (RFC 3533): CRC-32 with the polynomial 0x04c11db7,
// most significant bit first, initial value 0 and no final inversion.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vlm {

// The checksum of the bytes, continuing from crc (0 for a fresh one). By
// carry-less multiplication where the processor has it, else eight bytes a
// step through eight tables: either is several times libogg's speed.
uint32_t OggCrc(const uint8_t* data, size_t size, uint32_t crc = 0);

// The checksum of a page of pageSize bytes after the 32-bit little-endian
// field at fieldOffset changed from oldValue to newValue, from the page's
// old checksum. The code is linear and the page's length stays, so only the
// change is computed: a page whose stored checksum was wrong stays wrong by
// the same amount, and no byte of its body needs to be read.
uint32_t OggCrcAfterFieldChange(uint32_t oldCrc, size_t pageSize, size_t fieldOffset, uint32_t oldValue,
                                uint32_t newValue);

}  // namespace vlm
