#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <mutex>
#include <thread>

#include "vlm/fileutil.h"
#include "vlm/registry.h"
#include "vlm/write_target.h"

namespace vlm {
namespace {

bool MakeParentDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string dir = path.substr(0, slash);
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// What identifies one version of the file: every write replaces it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified = {};
  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileIdentity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string* text, FileIdentity* identity) {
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
  if (whole) *identity = IdentityOf(st);
  return whole ? ReadResult::Ok : ReadResult::Failed;
}

HRESULT Load(const std::string& path, RegistryTree* out, FileIdentity* identity) {
  std::string text;
  switch (ReadWholeFile(path, &text, identity)) {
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

// The last registry read, for the many lookups of object creation.
struct Snapshot {
  std::mutex mutex;
  std::string path;
  FileIdentity identity;
  std::shared_ptr<const RegistryTree> tree;
};

Snapshot& LastRead() {
  static Snapshot* last = new Snapshot;  // used by modules until the process ends
  return *last;
}

// The lock lives in its own file: the registry file itself is replaced on
// every write, and a lock on a replaced file would guard nothing.
class WriterLock {
 public:
  explicit WriterLock(const std::string& registry) {
    fd_ = ::open((registry + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    // Anyone who can read the lock file can hold its lock: the wait is
    // bounded as a file write's is.
    const auto deadline = std::chrono::steady_clock::now() + WriteTarget::LockWait();
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

HRESULT ReadRegistrySnapshot(std::shared_ptr<const RegistryTree>* out) {
  if (!out) return E_POINTER;
  std::string path = RegistryPath();
  struct stat st;
  bool known = ::stat(path.c_str(), &st) == 0;
  if (!known && errno == ENOENT) {
    *out = std::make_shared<const RegistryTree>();
    return S_OK;
  }
  Snapshot& last = LastRead();
  if (known) {
    std::lock_guard<std::mutex> guard(last.mutex);
    if (last.tree && last.path == path && last.identity == IdentityOf(st)) {
      *out = last.tree;
      return S_OK;
    }
  }
  auto tree = std::make_shared<RegistryTree>();
  FileIdentity identity;
  HRESULT hr = Load(path, tree.get(), &identity);
  if (FAILED(hr)) return hr;
  std::lock_guard<std::mutex> guard(last.mutex);
  last.path = path;
  last.identity = identity;
  last.tree = tree;
  *out = std::move(tree);
  return S_OK;
}

HRESULT ReadRegistry(RegistryTree* out) {
  if (!out) return E_POINTER;
  std::shared_ptr<const RegistryTree> snapshot;
  HRESULT hr = ReadRegistrySnapshot(&snapshot);
  if (SUCCEEDED(hr)) *out = *snapshot;
  return hr;
}

HRESULT EditRegistry(const std::function<HRESULT(RegistryTree&)>& edit) {
  std::string path = RegistryPath();
  if (!MakeParentDirectories(path)) return REGDB_E_WRITEREGDB;
  WriterLock lock(path);
  if (!lock.held()) return REGDB_E_WRITEREGDB;
  // Under the lock the file is read afresh: a snapshot could be a version
  // another writer has replaced since.
  RegistryTree tree;
  FileIdentity identity;
  HRESULT hr = Load(path, &tree, &identity);
  if (FAILED(hr)) return hr;
  hr = edit(tree);
  if (FAILED(hr)) return hr;
  return Store(path, tree.Render()) ? S_OK : REGDB_E_WRITEREGDB;
}

}  // namespace vlm
