// Helpers every test area uses: a scoped temporary directory, files from
// bytes, wide strings, and a component object.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/file_on_disk.h"
#include "vlm/bstr.h"
#include "vlm/unknown.h"
#include "vlmsonometa2/sonometa2.h"

namespace vlmtest {

using Bytes = std::vector<uint8_t>;

// A fresh directory removed with everything in it at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Names of the entries in the directory, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const Bytes& bytes);
void WriteFile(const std::string& path, const std::string& bytes);
Bytes ReadFile(const std::string& path);
std::string FixturePath(const std::string& name);

// An owned BSTR made from UTF-8.
vlm::Bstr B(const std::string& utf8);
// UTF-8 of a BSTR (which is freed), "<null>" for a null string.
std::string Take(BSTR s);

// A new component object, created directly (not through the registry).
vlm::ComPtr<ISonometa2> NewObject();

// Appends little-endian values to a byte buffer.
void PutLE16(Bytes& b, uint16_t v);
void PutLE32(Bytes& b, uint32_t v);
void PutBytes(Bytes& b, const std::string& s);

}  // namespace vlmtest
