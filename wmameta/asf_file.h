// An ASF file's header as found on disk: the parsed Header Object, where it
// ends, and the checks that make the file one this module can read and write.
#pragma once
#include <cstdint>
#include <memory>

#include "asf_header.h"
#include "vlm/byte_source.h"

namespace vlm::asf {

// What OpenFile reports through get_ErrorCode; 0 is success.
enum AsfError : int32_t {
  kAsfOk = 0,
  kAsfCannotOpen = 1,  // the file cannot be opened or read
  kAsfNotAsf = 2,      // no Header Object at the start
  kAsfDamaged = 3,     // a size runs past its parent, an object is missing or malformed
  kAsfNoAudio = 4,     // no audio stream to describe
};

struct AsfFile {
  uint64_t length = 0;      // the file's real length
  uint64_t headerSize = 0;  // where the Data Object starts
  Bytes headerBytes;        // the stored Header Object
  std::unique_ptr<AsfHeader> header;
};

// Reads and checks the header of a file's bytes.
AsfError ReadAsfSource(const ByteSource& file, AsfFile* out);
// The same on bytes in memory.
AsfError ReadAsfBytes(const uint8_t* data, size_t size, AsfFile* out);
// The same on a file descriptor.
AsfError ReadAsfDescriptor(int fd, AsfFile* out);

}  // namespace vlm::asf
