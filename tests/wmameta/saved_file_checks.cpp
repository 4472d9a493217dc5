/*
 * Reads saved files partly through the library's parser and partly at fixed offsets, so that the
 * counts and sizes in the header are checked against the raw bytes.
 */
#include "wmameta/saved_file_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "vlm/endian.h"

namespace asftest {

std::unique_ptr<vlm::asf::AsfFile> ParseFile(const vlmtest::Bytes& bytes) {
  auto file = std::make_unique<vlm::asf::AsfFile>();
  EXPECT_EQ(vlm::asf::ReadAsfBytes(bytes.data(), bytes.size(), file.get()), vlm::asf::kAsfOk);
  return file;
}

uint64_t HeaderSize(const vlmtest::Bytes& file) { return file.size() < 24 ? 0 : vlm::LoadLE64(file.data() + 16); }

vlmtest::Bytes Tail(const vlmtest::Bytes& file) {
  // Clamped to the file's length, so a header size that runs past the end gives an empty tail.
  uint64_t h = std::min<uint64_t>(HeaderSize(file), file.size());
  return vlmtest::Bytes(file.begin() + (long)h, file.end());
}

uint32_t StoredObjectCount(const vlmtest::Bytes& file) { return vlm::LoadLE32(file.data() + 24); }

size_t RealObjectCount(const vlmtest::Bytes& file) {
  // Child objects start at byte 30: a 16-byte GUID, the 8-byte size, the 4-byte count and two
  // reserved bytes.
  vlm::asf::AsfReader r(file.data() + 30, (size_t)HeaderSize(file) - 30);
  vlm::asf::ObjectSpan span;
  size_t n = 0;
  while (vlm::asf::NextObject(r, &span)) ++n;
  return n;
}

std::string CopyFixture(const vlmtest::TempDir& dir, const std::string& name) {
  std::string path = dir.File(name);
  vlmtest::WriteFile(path, vlmtest::ReadFile(vlmtest::FixturePath("wmameta/" + name)));
  return path;
}

uint64_t InodeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (uint64_t)st.st_ino : 0;
}

}  // namespace asftest
