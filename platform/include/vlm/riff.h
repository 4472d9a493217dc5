// RIFF chunk I/O: reading and writing the chunks of a RIFF file (or of bytes
// in memory). Every chunk is an 8-byte header (four-character id, 32-bit
// little-endian data size), its data, and a pad byte when the size is odd;
// the data of "RIFF" and "LIST" chunks begins with a type. The walk over a
// run of chunks is ChunkWalk (vlm/chunk_walk.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vlm/byte_source.h"
#include "vlm/types.h"

namespace vlm {

typedef uint32_t FOURCC;

constexpr FOURCC MakeFourCC(char a, char b, char c, char d) {
  return (uint32_t)(uint8_t)a | ((uint32_t)(uint8_t)b << 8) | ((uint32_t)(uint8_t)c << 16) |
         ((uint32_t)(uint8_t)d << 24);
}
constexpr FOURCC FourCC(const char (&s)[5]) { return MakeFourCC(s[0], s[1], s[2], s[3]); }
// Up to four characters, case kept, padded with blanks.
FOURCC StringToFourCC(std::string_view text);
std::string FourCCToString(FOURCC id);
// Four characters a writer would name a chunk with (blank to tilde): bytes
// that do not spell one are no chunk header.
bool IsPrintableFourCC(FOURCC id);

inline constexpr FOURCC kRiffId = FourCC("RIFF");
inline constexpr FOURCC kListId = FourCC("LIST");

// One chunk. For "RIFF" and "LIST" chunks dataOffset is that of the type, so
// the data of any chunk ends at dataOffset + size. The size is the header's
// 32-bit field, or the 64-bit size an RF64 file's ds64 chunk gives for it.
struct ChunkInfo {
  FOURCC id = 0;
  uint64_t size = 0;
  FOURCC type = 0;
  uint64_t dataOffset = 0;
  uint32_t flags = 0;

  uint64_t dataEnd() const { return dataOffset + size; }
  uint64_t headerOffset() const { return dataOffset - 8; }
  // Behind the data and its pad byte.
  uint64_t end() const { return dataEnd() + (size & 1); }
  bool hasType() const { return id == kRiffId || id == kListId; }
};

// Set on a chunk whose size Ascend is to fix from what was written.
inline constexpr uint32_t kChunkSizeChanged = 0x10000000;

// Where the bytes are: a file or a buffer in memory.
class ByteStore {
 public:
  virtual ~ByteStore() = default;
  // Bytes read (fewer at the end), or -1 on an I/O error.
  virtual int64_t ReadAt(uint64_t offset, void* data, size_t size) = 0;
  virtual bool WriteAt(uint64_t offset, const void* data, size_t size) = 0;
  virtual uint64_t Length() const = 0;
  // The descriptor behind the bytes, for a walk to look for holes; -1 for memory.
  virtual int Descriptor() const { return -1; }
  // Makes written bytes durable; false when that fails.
  virtual bool Close() = 0;
};

class RiffFile {
 public:
  enum class Access { Read, ReadWrite };

  RiffFile() = default;
  ~RiffFile();
  RiffFile(const RiffFile&) = delete;
  RiffFile& operator=(const RiffFile&) = delete;

  // Opens the file by name, for a write.
  bool Open(const std::string& path, Access access);
  // Reads a descriptor that stays its owner's (a write target's).
  bool OpenDescriptor(int fd);
  // Reads the bytes of a read, which must outlive this; false when they are
  // not those of a regular file.
  bool Open(const ByteSource& source);
  // Reads and writes a buffer that the caller keeps alive.
  void OpenMemory(std::vector<uint8_t>* bytes);
  // False when the written bytes could not be made durable.
  bool Close();
  bool isOpen() const { return store_ != nullptr; }

  uint64_t length() const;
  uint64_t position() const { return pos_; }
  void Seek(uint64_t position) { pos_ = position; }

  // The bytes, read as the chunk I/O reads them (small reads of a file come
  // from a window read ahead): what a ChunkWalk over this file reads.
  const ByteSource& bytes() const { return bytes_; }

  // Reads the chunk header at the position (and the type of a RIFF or LIST
  // chunk) and moves to its data. Fails when the header does not lie within
  // the parent's data (or the file, without a parent), as a walk's header.
  bool Descend(ChunkInfo* chunk, const ChunkInfo* parent);
  // From the position, the first top-level "RIFF" chunk of the form type.
  bool DescendRiff(ChunkInfo* chunk, FOURCC formType);
  // Moves behind the chunk's data and pad byte. A chunk marked
  // kChunkSizeChanged first gets the size written since its data began, and
  // a zero pad byte when that size is odd.
  bool Ascend(ChunkInfo* chunk);
  // Writes a header (and, with asList, "LIST" and the chunk's type) at the
  // position and marks the chunk for Ascend to fix its size.
  bool CreateChunk(ChunkInfo* chunk, bool asList);

  // Reads at the position, never beyond the data of `within` nor the end of
  // the file. The count read, or -1 on an I/O error.
  int64_t Read(const ChunkInfo& within, void* data, size_t size);
  // The rest of the chunk's data from the position, at most what the file
  // holds; false on an I/O error.
  bool ReadRest(const ChunkInfo& within, std::vector<uint8_t>* out);
  bool Write(const void* data, size_t size);

 private:
  // The store's bytes as a byte source; nothing while no store is open.
  class StoreBytes final : public ByteSource {
   public:
    explicit StoreBytes(const RiffFile& file) : file_(file) {}
    size_t ReadAt(uint64_t offset, void* data, size_t size) const override;
    int64_t Length() const override { return (int64_t)file_.length(); }
    int Descriptor() const override;

   private:
    const RiffFile& file_;
  };

  std::unique_ptr<ByteStore> store_;
  StoreBytes bytes_{*this};
  uint64_t pos_ = 0;
};

}  // namespace vlm
