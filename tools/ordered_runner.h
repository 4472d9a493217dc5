// Works on files one or several at a time and prints each file's record as
// soon as it and every file before it are done, in input order. With several
// jobs, workers run at most a bounded window ahead of what is printed, so
// memory stays small however many files there are.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "vlmsonometa2/sonometa2.h"

namespace tool {

struct FileResult {
  std::string out;  // the record for standard output
  std::string err;  // messages for standard error
  int exitCode = 0;
  HRESULT createFailure = S_OK;  // the component could not be created: stop
};

// Calls work(file, index) for every file and prints the results in order;
// returns the highest exit status (1 when the component cannot be created,
// after saying so once).
int RunInOrder(const std::vector<std::string>& files, int jobs, bool progress,
               const std::function<FileResult(const std::string& file, size_t index)>& work);

}  // namespace tool
