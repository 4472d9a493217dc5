#include "name_list.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tool {
namespace {

// The first name of a NUL-separated list ends within this many bytes (a
// longer name cannot be opened), so a list that goes on this far without a
// NUL is read by lines.
constexpr size_t kLongestName = 4096;

}  // namespace

NameList::NameList(int fd, bool owned, std::function<void(bool)> onWait)
    : fd_(fd), owned_(owned), onWait_(std::move(onWait)) {}

NameList::~NameList() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool NameList::Fill() {
  if (end_) return false;
  if (pos_ > 0 && pos_ * 2 >= buffer_.size()) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  pollfd ready{fd_, POLLIN, 0};
  const bool waits = onWait_ && ::poll(&ready, 1, 0) == 0;
  if (waits) onWait_(true);
  char chunk[65536];
  ssize_t n;
  do n = ::read(fd_, chunk, sizeof chunk);
  while (n < 0 && errno == EINTR);
  if (waits) onWait_(false);
  if (n <= 0) {
    end_ = true;
    failed_ = n < 0;
    return false;
  }
  buffer_.append(chunk, (size_t)n);
  return true;
}

void NameList::ChooseSeparator() {
  while (separator_ < 0) {
    if (buffer_.find('\0', pos_) != std::string::npos)
      separator_ = '\0';
    else if (buffer_.size() - pos_ > kLongestName || !Fill())
      separator_ = '\n';
  }
}

bool NameList::Next(std::string* name, bool* failed) {
  ChooseSeparator();
  for (;;) {
    size_t end = buffer_.find((char)separator_, pos_);
    while (end == std::string::npos) {
      size_t searched = buffer_.size() - pos_;
      if (!Fill()) break;
      end = buffer_.find((char)separator_, pos_ + searched);
    }
    if (end == std::string::npos) {
      if (pos_ == buffer_.size()) {
        *failed = failed_;
        return false;
      }
      end = buffer_.size();  // the last name, without a separator after it
    }
    name->assign(buffer_, pos_, end - pos_);
    pos_ = std::min(end + 1, buffer_.size());
    if (separator_ == '\n' && !name->empty() && name->back() == '\r') name->pop_back();
    if (!name->empty()) return true;
  }
}

}  // namespace tool
