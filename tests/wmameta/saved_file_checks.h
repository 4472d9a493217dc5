// What tests check in a file the module wrote: its parsed header, the bytes
// from the Data Object on, and the header's object counts.
#pragma once
#include <memory>
#include <string>

#include "asf_file.h"
#include "support/test_support.h"

namespace asftest {

// The header of the bytes, which must read as ASF.
std::unique_ptr<vlm::asf::AsfFile> ParseFile(const vlmtest::Bytes& bytes);
// Everything from the Data Object on.
vlmtest::Bytes Tail(const vlmtest::Bytes& file);
uint64_t HeaderSize(const vlmtest::Bytes& file);
uint32_t StoredObjectCount(const vlmtest::Bytes& file);
size_t RealObjectCount(const vlmtest::Bytes& file);
// A copy of a fixture of tests/fixtures/wmameta in the directory.
std::string CopyFixture(const vlmtest::TempDir& dir, const std::string& name);
// The inode of a path, to tell an in-place write from a replacement.
uint64_t InodeOf(const std::string& path);

}  // namespace asftest
