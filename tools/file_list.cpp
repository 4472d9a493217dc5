#include "file_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "vlm/fresh_file.h"

namespace tool {
namespace {

bool ReadAll(FILE* f, std::string* out) {
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  return !std::ferror(f);
}

bool ReadList(const std::string& name, FILE* in, std::vector<std::string>* names, std::string* error) {
  std::string text;
  if (name == "-") {
    if (!ReadAll(in, &text)) {
      *error = "cannot read the file list from standard input";
      return false;
    }
  } else {
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f || !ReadAll(f, &text)) {
      *error = "cannot read the file list " + name + ": " + std::strerror(errno);
      if (f) std::fclose(f);
      return false;
    }
    std::fclose(f);
  }
  for (std::string& n : SplitFileList(text)) names->push_back(std::move(n));
  return true;
}

}  // namespace

std::vector<std::string> SplitFileList(const std::string& list) {
  char separator = list.find('\0') != std::string::npos ? '\0' : '\n';
  std::vector<std::string> names;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(separator, start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    if (separator == '\n' && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

bool ExpandFiles(const std::vector<std::string>& args, const std::string& listFile, bool recursive, FILE* in,
                 std::vector<std::string>* files, std::string* error) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  for (const std::string& a : args) {
    if (a == "-") {
      if (!ReadList("-", in, &names, error)) return false;
    } else {
      names.push_back(a);
    }
  }
  if (!listFile.empty() && !ReadList(listFile, in, &names, error)) return false;
  for (const std::string& a : names) {
    std::error_code ec;
    // A plain stat (links followed, as fs::is_directory does): this runs
    // for every name before the first file is read, and a path object per
    // name costs more than the call.
    struct stat st;
    if (::stat(a.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      files->push_back(a);
      continue;
    }
    if (!recursive) {
      *error = a + " is a directory (use -r to read the files below it)";
      return false;
    }
    std::vector<std::string> found;
    fs::recursive_directory_iterator it(a, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec))
      // The write path's own temporaries and records are no one's audio.
      if (it->is_regular_file(ec) && !vlm::IsWorkFileName(it->path().filename().string()))
        found.push_back(it->path().string());
    std::sort(found.begin(), found.end());
    files->insert(files->end(), found.begin(), found.end());
  }
  return true;
}

}  // namespace tool
