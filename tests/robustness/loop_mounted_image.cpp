#include "robustness/loop_mounted_image.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vlmtest {
namespace {

// Runs a shell command line; its exit status, and what it printed in `said`.
int Run(const std::string& line, const std::string& logDir, std::string* said) {
  const std::string log = logDir + "/.command-output";
  int status = std::system((line + " >" + log + " 2>&1").c_str());
  std::ifstream f(log);
  std::stringstream s;
  s << f.rdbuf();
  *said = s.str();
  ::unlink(log.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The test's mounts go into a mount namespace of its own process, where no
// one else sees them and from where they go (and their loop devices with
// them) when the process ends, even by a signal that leaves no time to
// unmount. Where the process cannot have one (it runs threads already), the
// mounts are in the system's, and only the destructor unmounts them.
void EnterOwnMountNamespace() {
  static const bool entered = [] {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    // Mounts made here must not reach the system's namespace.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  (void)entered;
}

}  // namespace

LoopMountedImage::LoopMountedImage() : dir_(new TempDir) {
  EnterOwnMountNamespace();
  image_ = dir_->File("image");
  mountPoint_ = dir_->File("mount");
  ::mkdir(mountPoint_.c_str(), 0755);
}

LoopMountedImage::LoopMountedImage(LoopMountedImage&& o) noexcept
    : dir_(o.dir_), image_(std::move(o.image_)), mountPoint_(std::move(o.mountPoint_)),
      message_(std::move(o.message_)), mounted_(o.mounted_) {
  o.dir_ = nullptr;
  o.mounted_ = false;
}

LoopMountedImage::~LoopMountedImage() {
  Unmount();
  delete dir_;
}

LoopMountedImage LoopMountedImage::Made(const std::string& type, int megabytes, const std::string& mkfsOptions,
                                        const std::string& mountOptions) {
  LoopMountedImage m;
  std::string said;
  if (::truncate(m.image_.c_str(), 0) != 0) {
    int fd = ::open(m.image_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  if (::truncate(m.image_.c_str(), (off_t)megabytes << 20) != 0) {
    m.message_ = "cannot make the image " + m.image_;
    return m;
  }
  if (Run("mkfs." + type + " -q -F " + mkfsOptions + " " + m.image_, m.dir_->path(), &said) != 0) {
    m.message_ = "mkfs." + type + " failed: " + said;
    return m;
  }
  m.Mount(type, mountOptions);
  return m;
}

LoopMountedImage LoopMountedImage::AfterPowerCut(const Bytes& image) {
  LoopMountedImage m;
  WriteFile(m.image_, image);
  std::string said;
  // 0: clean, 1 (or 2, which asks for a reboot after a root fix): put
  // right; 4 and above: damage left behind.
  int checked = Run("e2fsck -p " + m.image_, m.dir_->path(), &said);
  if (checked < 0 || checked >= 4) {
    m.message_ = "e2fsck found damage it could not repair (" + std::to_string(checked) + "): " + said;
    return m;
  }
  m.Mount("auto", "ro");
  return m;
}

bool LoopMountedImage::Mount(const std::string& type, const std::string& options) {
  std::string said;
  if (Run("mount -t " + type + " -o loop," + options + " " + image_ + " " + mountPoint_, dir_->path(), &said) != 0) {
    message_ = "cannot loop-mount " + image_ + " (this test needs root and loop devices): " + said;
    return false;
  }
  mounted_ = true;
  return true;
}

void LoopMountedImage::Unmount() noexcept {
  if (!dir_) return;
  std::string said;
  if (mounted_ && ::umount(mountPoint_.c_str()) != 0) ::umount2(mountPoint_.c_str(), MNT_DETACH);
  mounted_ = false;
  // mount -o loop lets its device go with the unmount; one that stayed
  // (a lazy unmount, a mount that failed half-way) is detached here.
  Run("for d in $(losetup -n -O NAME -j " + image_ + "); do losetup -d $d; done", dir_->path(), &said);
}

void LoopMountedImage::Flush() const {
  int fd = ::open(mountPoint_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

Bytes LoopMountedImage::DeviceBytes() const {
  // The loop device writes what the file system sends it into the image
  // file, so the image file read now holds that and nothing more.
  return ReadFile(image_);
}

}  // namespace vlmtest
