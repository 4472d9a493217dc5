// A list of file names read as it arrives (from a pipe such as `find`, or a
// file): separated by NUL when the list holds one (as `find -print0` writes
// it), else by newlines; empty names are skipped.
#pragma once
#include <functional>
#include <string>

namespace tool {

class NameList {
 public:
  // Reads from fd; closes it at the end when owned. onWait (when set) is
  // called with true when the list has nothing more to read yet, before the
  // read waits for it, and with false when the read is back.
  NameList(int fd, bool owned, std::function<void(bool waiting)> onWait = {});
  ~NameList();
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;
  // The next name; false at the end of the list, with *failed set when the
  // list could not be read.
  bool Next(std::string* name, bool* failed);

 private:
  // Reads more of the list; false at its end or on an error.
  bool Fill();
  // Chooses the separator once the list shows it.
  void ChooseSeparator();

  int fd_;
  bool owned_;
  std::function<void(bool)> onWait_;
  std::string buffer_;
  size_t pos_ = 0;
  int separator_ = -1;  // '\0' or '\n' once chosen
  bool end_ = false;
  bool failed_ = false;
};

}  // namespace tool
