// The files a command works on: names as given (bytes), lists read from a
// file or standard input, directories expanded. The names come one at a
// time as the lists are read and the directories walked, so the first file
// is worked on at once and memory does not grow with the number of files.
#pragma once
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tool {

class TreeWalk;

// Where the files to work on come from, one at a time, in input order.
class FileSource {
 public:
  virtual ~FileSource() = default;
  // The next name; false at the end (or when the source stops on an error).
  virtual bool Next(std::string* file) = 0;
  // The files known so far: those given out and those seen but not yet
  // given (for the progress bar); final once no more can come.
  virtual size_t Known() const = 0;
  virtual bool KnownIsFinal() const = 0;
};

// The names of a vector, for callers that have them all.
class FileVector : public FileSource {
 public:
  explicit FileVector(const std::vector<std::string>& files) : files_(files) {}
  bool Next(std::string* file) override;
  size_t Known() const override { return files_.size(); }
  bool KnownIsFinal() const override { return true; }

 private:
  const std::vector<std::string>& files_;
  size_t next_ = 0;
};

// The names in a list: separated by NUL when the list holds one (as
// `find -print0` writes it), else by newlines; empty names are skipped.
std::vector<std::string> SplitFileList(const std::string& list);

// The files of the command line: "-" reads a list from in, listFile (when
// not empty) is read as a list after the arguments, and directories give
// every regular file below them in a stable, sorted order when recursive.
class FileFeed : public FileSource {
 public:
  FileFeed(std::vector<std::string> args, std::string listFile, bool recursive, FILE* in);
  ~FileFeed() override;
  // Checks what can be checked before the first file: every argument that
  // is a directory needs recursive, and the list file must open. Then reads
  // ahead the first two names, so that empty() and several() are known.
  // False with a message.
  bool Start(std::string* error);
  // Called with true whenever a list has no names ready and the feed waits
  // for more (so that what was worked on can be shown meanwhile), and with
  // false when names came.
  void SetOnWait(std::function<void(bool waiting)> onWait) { onWait_ = std::move(onWait); }
  bool empty() const { return ahead_.empty() && given_ == 0; }
  // More than one file in all (known after Start).
  bool several() const { return several_; }
  bool Next(std::string* file) override;
  size_t Known() const override;
  bool KnownIsFinal() const override { return finished_; }
  // Why the feed stopped early ("" when it ran to the end): a directory in
  // a list without recursive, or a list that cannot be read.
  const std::string& error() const { return error_; }

 private:
  class ListReader;
  // The next name from the arguments, the lists and the walks; false at the end.
  bool Produce(std::string* file);
  // A name given directly or in a list: a file, or a directory to walk.
  bool Take(std::string name, std::string* file);
  std::unique_ptr<ListReader> ListOn(int fd, bool owned, std::string what);
  std::unique_ptr<ListReader> StandardInput();
  void OnWait(bool waiting) {
    if (onWait_) onWait_(waiting);
  }

  std::vector<std::string> args_;
  std::string listFile_;
  bool recursive_;
  FILE* in_;
  size_t nextArg_ = 0;
  bool listFileDone_ = false;
  std::unique_ptr<ListReader> listed_;  // the list file, opened by Start
  std::unique_ptr<ListReader> list_;    // the list being read
  std::unique_ptr<TreeWalk> walk_;
  std::deque<std::string> ahead_;  // names read ahead by Start
  size_t given_ = 0;
  bool several_ = false;
  bool finished_ = false;
  std::string error_;
  std::function<void(bool)> onWait_;
};

}  // namespace tool
