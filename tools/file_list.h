// The files a command works on: names as given (bytes), lists read from a
// file or standard input, directories expanded.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace tool {

// The names in a list: separated by NUL when the list holds one (as
// `find -print0` writes it), else by newlines; empty names are skipped.
std::vector<std::string> SplitFileList(const std::string& list);

// Expands the arguments into files: "-" reads a list from in, listFile (when
// not empty) is read as a list too, and directories give every regular file
// below them in a stable, sorted order when recursive. False with a message
// for a directory without recursive or a list that cannot be read.
bool ExpandFiles(const std::vector<std::string>& args, const std::string& listFile, bool recursive, FILE* in,
                 std::vector<std::string>* files, std::string* error);

}  // namespace tool
