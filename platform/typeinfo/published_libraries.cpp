// The type libraries of the loaded modules, each known by its module's file,
// as a resource of the module would be.
#include <dlfcn.h>
#include <sys/stat.h>

#include <mutex>
#include <vector>

#include "typeinfo/type_library_data.h"

namespace vlm {
namespace {

struct Publication {
  const TypeLibraryDescription* description;
  dev_t device;
  ino_t inode;
};

struct Publications {
  std::mutex mutex;
  std::vector<Publication> list;
};

Publications& All() {
  static Publications* all = new Publications;  // modules unload after static teardown
  return *all;
}

}  // namespace

PublishedTypeLibrary::PublishedTypeLibrary(const TypeLibraryDescription& description) : description_(description) {
  Dl_info info{};
  struct stat st;
  if (!::dladdr(&description, &info) || !info.dli_fname || ::stat(info.dli_fname, &st) != 0) return;
  std::lock_guard<std::mutex> guard(All().mutex);
  All().list.push_back({&description, st.st_dev, st.st_ino});
}

PublishedTypeLibrary::~PublishedTypeLibrary() {
  std::lock_guard<std::mutex> guard(All().mutex);
  auto& list = All().list;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->description == &description_) {
      list.erase(it);
      break;
    }
}

namespace typelib {

std::optional<LibraryData> CopyPublished(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  std::lock_guard<std::mutex> guard(All().mutex);
  for (const Publication& p : All().list)
    if (p.device == st.st_dev && p.inode == st.st_ino) return CopyDescription(*p.description);
  return std::nullopt;
}

}  // namespace typelib
}  // namespace vlm
