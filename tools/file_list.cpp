/*
 * Turns the arguments, the lists and the directories of a command line into one stream of file
 * names. Start checks the arguments, opens the list file and pulls up to two names into ahead_;
 * Next hands those out first and then calls Produce. Produce draws from a walk before a list and
 * from a list before the next argument, so a directory named in a list is finished before the list
 * goes on. Once error_ is set, Produce gives nothing more.
 */
#include "file_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "name_list.h"
#include "tree_walk.h"

namespace tool {
namespace {

// Links are followed, as for the files themselves.
bool IsDirectory(const std::string& name) {
  struct stat st;
  // A name stat fails on, such as a missing one, counts as no directory and goes on as a file
  // name.
  return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string NotRecursive(const std::string& name) {
  return name + " is a directory (use -r to read the files below it)";
}

}  // namespace

class FileFeed::ListReader : public NameList {
 public:
  ListReader(int fd, bool owned, std::string what, std::function<void(bool)> onWait)
      : NameList(fd, owned, std::move(onWait)), what(std::move(what)) {}
  const std::string what;  // how a read error names the list
};

bool FileVector::Next(std::string* file) {
  if (next_ == files_.size()) return false;
  *file = files_[next_++];
  return true;
}

std::vector<std::string> SplitFileList(const std::string& list) {
  // One NUL anywhere decides for the whole list, so newlines then belong to the names.
  char separator = list.find('\0') != std::string::npos ? '\0' : '\n';
  std::vector<std::string> names;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(separator, start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    // Lists with CR LF line ends lose the CR; in a NUL list it stays part of the name.
    if (separator == '\n' && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
    // After a last name without a separator this passes the size, which ends the loop.
    start = end + 1;
  }
  return names;
}

FileFeed::FileFeed(std::vector<std::string> args, std::string listFile, bool recursive, FILE* in)
    : args_(std::move(args)), listFile_(std::move(listFile)), recursive_(recursive), in_(in) {}

FileFeed::~FileFeed() = default;

bool FileFeed::Start(std::string* error) {
  for (const std::string& a : args_) {
    if (a != "-" && !recursive_ && IsDirectory(a)) {
      *error = NotRecursive(a);
      return false;
    }
  }
  if (!listFile_.empty() && listFile_ != "-") {
    int fd = ::open(listFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      *error = "cannot read the file list " + listFile_ + ": " + std::strerror(errno);
      return false;
    }
    // Opened now so that a failure shows before the first file, but read only after the arguments.
    listed_ = ListOn(fd, true, "the file list " + listFile_);
  }
  std::string file;
  while (ahead_.size() < 2 && Produce(&file)) ahead_.push_back(std::move(file));
  several_ = ahead_.size() == 2;
  *error = error_;
  return error_.empty();
}

std::unique_ptr<FileFeed::ListReader> FileFeed::ListOn(int fd, bool owned, std::string what) {
  // Going through OnWait means a callback set after the list was opened is still used.
  return std::make_unique<ListReader>(fd, owned, std::move(what), [this](bool waiting) { OnWait(waiting); });
}

std::unique_ptr<FileFeed::ListReader> FileFeed::StandardInput() {
  return ListOn(::fileno(in_), false, "the file list from standard input");
}

// False means no name yet: either error_ is set, or walk_ is ready for the next turn of Produce's
// loop.
bool FileFeed::Take(std::string name, std::string* file) {
  if (!IsDirectory(name)) {
    *file = std::move(name);
    return true;
  }
  if (!recursive_)
    error_ = NotRecursive(name);
  else
    walk_ = std::make_unique<TreeWalk>(name);
  return false;
}

bool FileFeed::Produce(std::string* file) {
  while (error_.empty()) {
    if (walk_) {
      if (walk_->Next(file)) return true;
      walk_.reset();
    }
    if (list_) {
      std::string name;
      bool failed = false;
      if (list_->Next(&name, &failed)) {
        if (Take(std::move(name), file)) return true;
        continue;
      }
      if (failed) error_ = "cannot read " + list_->what;
      list_.reset();
      continue;
    }
    if (nextArg_ < args_.size()) {
      const std::string& a = args_[nextArg_++];
      if (a == "-") {
        list_ = StandardInput();
        continue;
      }
      if (Take(a, file)) return true;
      continue;
    }
    if (!listFileDone_ && !listFile_.empty()) {
      // Set before the list is read, so that the loop finishes after it instead of taking it
      // again.
      listFileDone_ = true;
      list_ = listFile_ == "-" ? StandardInput() : std::move(listed_);
      continue;
    }
    finished_ = true;
    return false;
  }
  return false;
}

bool FileFeed::Next(std::string* file) {
  if (!ahead_.empty()) {
    *file = std::move(ahead_.front());
    ahead_.pop_front();
  } else if (!Produce(file)) {
    return false;
  }
  ++given_;
  return true;
}

size_t FileFeed::Known() const { return given_ + ahead_.size() + (walk_ ? walk_->Waiting() : 0); }

}  // namespace tool
