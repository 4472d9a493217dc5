#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "vlm/fileutil.h"
#include "vlm/registry.h"

namespace vlm {
namespace {

std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share";
}

bool MakeParentDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string dir = path.substr(0, slash);
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string* text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  text->clear();
  char buf[65536];
  int64_t offset = 0;
  for (;;) {
    size_t got = ReadAt(fd, buf, sizeof buf, offset);
    if (got == 0) break;
    text->append(buf, got);
    offset += (int64_t)got;
  }
  struct stat st;
  bool whole = ::fstat(fd, &st) == 0 && (int64_t)st.st_size == offset;
  ::close(fd);
  return whole ? ReadResult::Ok : ReadResult::Failed;
}

HRESULT Load(const std::string& path, RegistryTree* out) {
  std::string text;
  switch (ReadWholeFile(path, &text)) {
    case ReadResult::Missing:
      *out = RegistryTree();
      return S_OK;
    case ReadResult::Failed:
      return REGDB_E_READREGDB;
    case ReadResult::Ok:
      break;
  }
  auto tree = RegistryTree::Parse(text);
  if (!tree) return REGDB_E_READREGDB;
  *out = std::move(*tree);
  return S_OK;
}

// The lock lives in its own file: the registry file itself is replaced on
// every write, and a lock on a replaced file would guard nothing.
class WriterLock {
 public:
  explicit WriterLock(const std::string& registry) {
    fd_ = ::open((registry + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~WriterLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool Store(const std::string& path, const std::string& text) {
  // The safe replace needs an original to stand beside; the first write
  // makes an empty one (under the lock, so no other writer races it).
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  TempFileBeside temp(path);
  return temp.ok() && temp.Write(text.data(), text.size()) && temp.Commit();
}

}  // namespace

std::string RegistryPath() {
  const char* path = std::getenv("VLM_REGISTRY");
  if (path && *path) return path;
  return DataHome() + "/vlmsonometa2/registry.reg";
}

HRESULT ReadRegistry(RegistryTree* out) {
  if (!out) return E_POINTER;
  return Load(RegistryPath(), out);
}

HRESULT EditRegistry(const std::function<HRESULT(RegistryTree&)>& edit) {
  std::string path = RegistryPath();
  if (!MakeParentDirectories(path)) return REGDB_E_WRITEREGDB;
  WriterLock lock(path);
  if (!lock.held()) return REGDB_E_WRITEREGDB;
  RegistryTree tree;
  HRESULT hr = Load(path, &tree);
  if (FAILED(hr)) return hr;
  hr = edit(tree);
  if (FAILED(hr)) return hr;
  return Store(path, tree.Render()) ? S_OK : REGDB_E_WRITEREGDB;
}

}  // namespace vlm
