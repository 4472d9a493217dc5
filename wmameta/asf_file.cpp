/*
 * Loads an ASF header and checks that the file has the shape the rest of the module relies on.
 * Paths, descriptors and memory blocks all end in ReadAsfFile, which sees its input only through a
 * read callback. It checks the cheap facts first, then loads the whole header, confirms that the
 * Data Object follows, and parses last.
 */
#include "asf_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "asf_limits.h"
#include "vlm/endian.h"
#include "vlm/fileutil.h"
#include "vlm/opened_file.h"

namespace vlm::asf {

AsfError ReadAsfFile(uint64_t length, const ReadAtFunction& readAt, AsfFile* out) {
  uint8_t start[kObjectHeaderSize];
  if (length < kHeaderFixedSize || readAt(start, sizeof start, 0) != sizeof start) return kAsfNotAsf;
  if (std::memcmp(start, kHeaderObject.data(), kHeaderObject.size()) != 0) return kAsfNotAsf;
  // The size comes from the file, so it is capped before anything is allocated. The cap is also
  // tested before the addition, which therefore cannot wrap. A 5000-byte header needs a file of at
  // least 5024 bytes.
  uint64_t headerSize = LoadLE64(start + 16);
  // The Data Object must follow the header, so the header cannot reach the end.
  if (headerSize < kHeaderFixedSize || headerSize > kMaxHeaderSize || headerSize + kObjectHeaderSize > length)
    return kAsfDamaged;
  Bytes bytes;
  bytes.resize((size_t)headerSize);
  if (readAt(bytes.data(), bytes.size(), 0) != bytes.size()) return kAsfCannotOpen;
  // Only the GUID of the next object is read, to prove that the header's stated size really ends
  // where the data begins.
  uint8_t dataId[16];
  if (readAt(dataId, sizeof dataId, headerSize) != sizeof dataId ||
      std::memcmp(dataId, kDataObject.data(), kDataObject.size()) != 0)
    return kAsfDamaged;
  std::unique_ptr<AsfHeader> header = AsfHeader::Parse(bytes.data(), bytes.size());
  if (!header || !header->fileProperties() || !header->fileProperties()->wellFormed()) return kAsfDamaged;
  // Nothing is stored in out until every structural check has passed; on the earlier errors it
  // keeps its former contents.
  out->length = length;
  out->headerSize = headerSize;
  out->headerBytes = std::move(bytes);
  out->header = std::move(header);
  // A file without audio still leaves out filled, so the caller can use the header despite
  // kAsfNoAudio.
  return out->header->firstAudioStream() ? kAsfOk : kAsfNoAudio;
}

AsfError ReadAsfBytes(const uint8_t* data, size_t size, AsfFile* out) {
  return ReadAsfFile(
      size,
      [&](void* buffer, size_t n, uint64_t offset) -> size_t {
        // Without this test the subtraction below would wrap for an offset past the end.
        if (offset >= size) return 0;
        size_t got = std::min(n, (size_t)(size - offset));
        std::memcpy(buffer, data + offset, got);
        return got;
      },
      out);
}

AsfError ReadAsfDescriptor(int fd, AsfFile* out) {
  struct stat st;
  // st_size is a dependable length only for regular files, so pipes and devices are refused.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return kAsfCannotOpen;
  return ReadAsfFile((uint64_t)st.st_size,
                     [fd](void* buffer, size_t n, uint64_t offset) { return ReadAt(fd, buffer, n, (int64_t)offset); },
                     out);
}

AsfError ReadAsfPath(const std::string& path, AsfFile* out) {
  OpenedFile file(path, O_RDONLY);
  return file.ok() ? ReadAsfDescriptor(file.fd(), out) : kAsfCannotOpen;
}

}  // namespace vlm::asf
