#include "file_list.h"

#include <algorithm>
#include <filesystem>

namespace tool {

bool ExpandFiles(const std::vector<std::string>& args, bool recursive, std::vector<std::string>* files,
                 std::string* error) {
  namespace fs = std::filesystem;
  for (const std::string& a : args) {
    std::error_code ec;
    if (!fs::is_directory(a, ec)) {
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
      if (it->is_regular_file(ec)) found.push_back(it->path().string());
    std::sort(found.begin(), found.end());
    files->insert(files->end(), found.begin(), found.end());
  }
  return true;
}

}  // namespace tool
