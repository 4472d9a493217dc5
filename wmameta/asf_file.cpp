/*
 * Reads an ASF header through a ByteSource and checks it step by step: the Header Object's GUID,
 * its size, the Data Object's GUID right behind it, then the parsed objects. The memory and
 * descriptor variants only wrap their input and share these checks.
 */
#include "asf_file.h"

#include <cstring>

#include "asf_limits.h"
#include "vlm/endian.h"

namespace vlm::asf {

AsfError ReadAsfSource(const ByteSource& file, AsfFile* out) {
  if (file.Length() < 0) return kAsfCannotOpen;
  const uint64_t length = file.size();
  uint8_t start[kObjectHeaderSize];
  if (length < kHeaderFixedSize || !file.ReadExactlyAt(0, start, sizeof start)) return kAsfNotAsf;
  if (std::memcmp(start, kHeaderObject.data(), kHeaderObject.size()) != 0) return kAsfNotAsf;
  uint64_t headerSize = LoadLE64(start + 16);
  // The Data Object must follow the header, so the header cannot reach the end.
  if (headerSize < kHeaderFixedSize || headerSize > kMaxHeaderSize || headerSize + kObjectHeaderSize > length)
    return kAsfDamaged;
  Bytes bytes;
  // The size was bounded above by both the cap and the file's length, so a false one cannot force
  // a huge allocation.
  bytes.resize((size_t)headerSize);
  if (!file.ReadExactlyAt(0, bytes.data(), bytes.size())) return kAsfCannotOpen;
  uint8_t dataId[16];
  if (!file.ReadExactlyAt(headerSize, dataId, sizeof dataId) ||
      std::memcmp(dataId, kDataObject.data(), kDataObject.size()) != 0)
    return kAsfDamaged;
  std::unique_ptr<AsfHeader> header = AsfHeader::Parse(bytes.data(), bytes.size());
  if (!header || !header->fileProperties() || !header->fileProperties()->wellFormed()) return kAsfDamaged;
  // Filled only once every structural check has passed; earlier returns leave out untouched. A
  // file without audio is filled in too, and SaveAsfFile relies on that to edit its tags.
  out->length = length;
  out->headerSize = headerSize;
  out->headerBytes = std::move(bytes);
  out->header = std::move(header);
  return out->header->firstAudioStream() ? kAsfOk : kAsfNoAudio;
}

AsfError ReadAsfBytes(const uint8_t* data, size_t size, AsfFile* out) {
  return ReadAsfSource(MemoryBytes(data, size), out);
}

AsfError ReadAsfDescriptor(int fd, AsfFile* out) { return ReadAsfSource(FileBytes(fd), out); }

}  // namespace vlm::asf
