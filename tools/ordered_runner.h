// Works on files one or several at a time and prints each file's record as
// soon as it and every file before it are done, in input order. With several
// jobs, workers take the files in batches (each about a tenth of a
// millisecond of work, so that handing them out costs next to nothing) and
// run at most a bounded window of batches ahead of what is printed, so
// memory stays small however many files there are.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "file_list.h"
#include "vlmsonometa2/sonometa2.h"

namespace tool {

struct FileResult {
  std::string out;  // the record for standard output
  std::string err;  // messages for standard error
  int exitCode = 0;
  HRESULT createFailure = S_OK;  // the component could not be created: stop
};

using FileWork = std::function<FileResult(const std::string& file, size_t index)>;

// Calls work(file, index) for every file of the source, taken as the work
// goes on, and prints the results in order; returns the highest exit status
// (1 when the component cannot be created, after saying so once).
int RunInOrder(FileSource& files, int jobs, bool progress, const FileWork& work);
int RunInOrder(const std::vector<std::string>& files, int jobs, bool progress, const FileWork& work);

}  // namespace tool
