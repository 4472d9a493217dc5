/*
 * Implements the helpers that the tests share: a temporary directory tied to a scope, whole-file
 * reads and writes, conversion between UTF-8 and BSTR, and little-endian appends to a byte buffer.
 * Strings go into the component through B and come back through Take, which ends the caller's
 * ownership of the BSTR.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "object/sonometa2_object.h"
#include "vlm/codepage.h"

namespace vlmtest {

TempDir::TempDir() {
  // mkdtemp replaces the X characters in place, so it needs a writable string and not a literal.
  std::string tmpl = (std::filesystem::temp_directory_path() / "vlmtest-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  if (!made) std::abort();
  path_ = made;
}

TempDir::~TempDir() {
  // The error_code overloads report failures here instead of throwing, which a destructor must not
  // do.
  std::error_code ec;
  // Make everything removable again, even what a test made read-only.
  for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  // The recursive walk visits what is below path_ but not path_ itself, which must be writable too
  // before its entries can be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
  // directory_iterator gives no fixed order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
  ASSERT_TRUE(f.good()) << path;
}

void WriteFile(const std::string& path, const std::string& bytes) { WriteFile(path, Bytes(bytes.begin(), bytes.end())); }

Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string FixturePath(const std::string& name) { return std::string(VLM_FIXTURES) + "/" + name; }

// Text that Utf8ToWide gives no value for becomes an empty string.
vlm::Bstr B(const std::string& utf8) { return vlm::Bstr(vlm::Utf8ToWide(utf8).value_or(u"")); }

std::string Take(BSTR s) {
  if (!s) return "<null>";
  std::string r = vlm::WideToUtf8(vlm::BstrView(s));
  SysFreeString(s);
  return r;
}

vlm::ComPtr<ISonometa2> NewObject() {
  vlm::ComPtr<ISonometa2> p;
  vlm::CSonometa2::Create(nullptr, IID_ISonometa2, p.outVoid());
  return p;
}

void PutLE16(Bytes& b, uint16_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
void PutLE32(Bytes& b, uint32_t v) {
  // Lowest byte first: 0x12345678 is appended as 78 56 34 12.
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}
void PutBytes(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

}  // namespace vlmtest
