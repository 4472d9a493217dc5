// Caps on what one header may hold, so a hostile file cannot make the
// parser allocate without limit. Real files stay far below them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vlm::asf {

inline constexpr size_t kMaxHeaderObjects = 1024;     // direct children of the Header Object
inline constexpr size_t kMaxExtensionObjects = 1024;  // children of the Header Extension
inline constexpr size_t kMaxAttributes = 8192;        // records of one attribute object
inline constexpr uint64_t kMaxHeaderSize = 64u << 20;  // covers headers with large pictures
// Markers have no limit of their own: as many as the largest header holds,
// each at least 32 bytes (its fixed fields and an empty description).
inline constexpr size_t kMaxMarkers = kMaxHeaderSize / 32;
inline constexpr size_t kObjectHeaderSize = 24;        // GUID and QWORD size
inline constexpr size_t kHeaderFixedSize = 30;         // object header, count, two reserved bytes
// String fields and values with a WORD length: 65,534 bytes of text and its terminator.
inline constexpr size_t kMaxWordLengthUnits = 32766;

}  // namespace vlm::asf
