// The formats read the bytes the object opened, and write through the write
// target, and never open a file by name: a search of their sources for every
// way of opening one finds only the WMA module's own entry points, which a
// host calls with a name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(VLM_FIXTURES).parent_path().parent_path();

// The folders of the format libraries, the tag codecs, the WMA module and
// the tests' toy format.
const char* const kFormatFolders[] = {"src/apev2", "src/avi",  "src/common", "src/flac",
                                      "src/id3",   "src/mp4",  "src/mpeg",   "src/musepack",
                                      "src/ogg",   "src/opus", "src/state",  "src/vorbis_comment",
                                      "src/wave",  "src/wma",  "wmameta",    "tests/toyformat/toy"};

// The opens allowed, at most this many per file.
const std::map<std::string, int> kAllowed = {
    {"wmameta/wma_metadata_object.cpp", 1},  // OpenFile(name), the host's call
    {"wmameta/asf_save.cpp", 1},             // SaveFile(name), the host's call
};

// A system open, a C or C++ stream, the platform's opens by name, and the
// length or kind of a file asked by its name.
const std::regex kOpenByName(
    R"(\b(open|openat|openat2|fopen|freopen|creat)\s*\(|\b(ifstream|ofstream|fstream|OpenedFile)\b|)"
    R"(RiffFile::Access|\bAVIFileOpenA\b|\b(FileLength|IsRegularFile|ReadAsfPath)\s*\()");

// The text without comments and string literals, which may name an open.
std::string Code(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str(), out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
      out += '\n';
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 1;
    } else if (s[i] == '"') {
      for (++i; i < s.size() && s[i] != '"'; ++i)
        if (s[i] == '\\') ++i;
      out += "\"\"";
    } else {
      out += s[i];
    }
  }
  return out;
}

TEST(OpensByName, NoFormatOpensAFileByName) {
  int files = 0;
  for (const char* folder : kFormatFolders) {
    ASSERT_TRUE(fs::is_directory(kRoot / folder)) << folder;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kRoot / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      ++files;
      const std::string name = fs::relative(entry.path(), kRoot).generic_string();
      const std::string code = Code(entry.path());
      int opens = 0;
      for (std::sregex_iterator m(code.begin(), code.end(), kOpenByName), end; m != end; ++m) ++opens;
      auto allowed = kAllowed.find(name);
      EXPECT_LE(opens, allowed == kAllowed.end() ? 0 : allowed->second)
          << name << " opens a file by name: read the ByteSource handed over, or write through the target";
    }
  }
  EXPECT_GT(files, 100);
}

// The search sees an open where there is one.
TEST(OpensByName, TheSearchFindsEachWayOfOpening) {
  for (const char* line : {"int fd = ::open(path.c_str(), O_RDONLY);", "FILE* f = std::fopen(p, \"rb\");",
                           "OpenedFile file(path, O_RDONLY);", "std::ifstream in(path);",
                           "f.Open(path, RiffFile::Access::Read);", "int64_t n = FileLength(path);"})
    EXPECT_TRUE(std::regex_search(line, kOpenByName)) << line;
  for (const char* line : {"file.ReadAt(0, data, size);", "riff.Open(bytes);", "reopened = true;"})
    EXPECT_FALSE(std::regex_search(line, kOpenByName)) << line;
}

}  // namespace
