// Changing a file in place without putting it at risk: the changes are
// collected first, then applied in the order given (so sizes can be fixed
// last); if any step fails, every byte changed and the file's length are
// put back as they were.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vlm {

class InPlacePatch {
 public:
  // Opens the file for reading and writing; ok() tells whether it could.
  explicit InPlacePatch(const std::string& path);
  ~InPlacePatch();
  InPlacePatch(const InPlacePatch&) = delete;
  InPlacePatch& operator=(const InPlacePatch&) = delete;

  bool ok() const { return fd_ >= 0; }
  // The length when opened.
  uint64_t length() const { return length_; }

  // Reads the file as it stands; the count of bytes read.
  size_t Read(uint64_t offset, void* data, size_t size) const;

  void Write(uint64_t offset, std::vector<uint8_t> bytes);
  void SetLength(uint64_t length);
  // The changes given so far reach the disk before any later one is made: a
  // writer whose file reads whole at every such point (old or new) orders its
  // own steps this way.
  void Flush();
  // Applies the changes and flushes them to the disk. False when any step
  // failed; the file then holds its original bytes again.
  bool Apply();

 private:
  struct Change {
    uint64_t offset;
    std::vector<uint8_t> bytes;
    bool setsLength;
    std::vector<uint8_t> original;  // the bytes the change covers, as they were
    bool flushes = false;  // the bytes the change covers, as they were
  };
  bool Perform(const Change& c);
  void Restore(size_t applied);

  int fd_ = -1;
  uint64_t length_ = 0;
  std::vector<Change> changes_;
};

}  // namespace vlm
