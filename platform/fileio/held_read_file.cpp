/*
 * Keeps the current thread's innermost open read file. Each valid holder saves the one before it
 * and restores it on destruction, so holders must end in reverse order of creation.
 */
#include "vlm/held_read_file.h"

#include <unistd.h>

namespace vlm {
namespace {

struct Held {
  const std::string* path = nullptr;
  int fd = -1;
};

thread_local Held tHeld;

}  // namespace

HeldReadFile::HeldReadFile(const std::string& path, int fd)
    : path_(fd >= 0 ? path : std::string()), fd_(fd), outerPath_(tHeld.path), outerFd_(tHeld.fd) {
  if (fd_ >= 0) tHeld = {&path_, fd_};
}

HeldReadFile::~HeldReadFile() {
  if (fd_ < 0) return;
  tHeld = {outerPath_, outerFd_};
  ::close(fd_);
}

int HeldDescriptorFor(const std::string& path) {
  return tHeld.fd >= 0 && *tHeld.path == path ? tHeld.fd : -1;
}

}  // namespace vlm
