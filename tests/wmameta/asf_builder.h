// Builds small ASF files byte by byte, independently of the module's own
// renderer, so tests can make well-formed and hostile headers alike.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "asf_guid.h"
#include "support/test_support.h"

namespace asftest {

using vlm::asf::AsfGuid;
using vlmtest::Bytes;

void PutLE64(Bytes& b, uint64_t v);
void PutGuid(Bytes& b, const AsfGuid& g);
// UTF-16LE of ASCII or UTF-8 text, with a terminator when asked.
Bytes Utf16(const std::string& utf8, bool terminator = true);

// A whole object: GUID, size, body.
Bytes Object(const AsfGuid& id, const Bytes& body);
Bytes FileProperties(uint64_t fileSize, uint64_t playDuration100ns, uint64_t prerollMs, uint32_t flags = 2);
Bytes AudioStream(uint16_t formatTag, uint16_t channels, uint32_t rate, uint32_t avgBytesPerSec, uint16_t bits);
Bytes CodecList(const std::string& name, const std::string& description);
// Title, author, copyright, description, rating; "" is absent.
Bytes ContentDescription(const std::vector<std::string>& fields);

struct Attribute {
  std::string name;
  uint16_t type = 0;  // 0 string, 3 DWORD, ...
  Bytes value;
};
Attribute Text(const std::string& name, const std::string& value);
Attribute Number(const std::string& name, uint16_t type, uint64_t value, size_t width);
Bytes ExtendedContentDescription(const std::vector<Attribute>& attributes);
Bytes MetadataLibrary(const std::vector<Attribute>& attributes);
Bytes HeaderExtension(const std::vector<Bytes>& children);

struct Marker {
  std::string name;
  uint64_t presentationTime100ns;
};
Bytes MarkerObject(const std::vector<Marker>& markers);

// The Header Object of the children; count is the stored object count
// (-1 for the real one).
Bytes Header(const std::vector<Bytes>& children, int count = -1);
Bytes DataObject(size_t payloadBytes);
// Simple Index with n entries.
Bytes SimpleIndex(uint32_t entries);

// A complete file: header, a Data Object, and trailing objects. The File
// Properties file size is fixed to the real length when it is 0.
Bytes File(const std::vector<Bytes>& headerChildren, const std::vector<Bytes>& trailing = {}, int count = -1);
// A typical file: 44.1 kHz stereo at 128 kbit/s, 3 s long, 3100 ms preroll,
// with the given tag objects added to its header.
Bytes TypicalFile(const std::vector<Bytes>& extraChildren = {}, const std::vector<Bytes>& trailing = {});

inline constexpr uint64_t kPrerollMs = 3100;

}  // namespace asftest
