// The subcommands of the sonometa2 command. Each takes the parsed options
// (and, for those that work on files, the feed of their files) and returns
// the exit status: 0 all went well, 1 a file failed.
#pragma once
#include <string>
#include <vector>

#include "file_list.h"
#include "options.h"

namespace tool {

int InfoCommand(const Options& o, FileFeed& files);
int SetCommand(const Options& o, FileFeed& files);
int CuesCommand(const Options& o, FileFeed& files);
int QueryCommand(const Options& o, FileFeed& files);
int GenreCommand(const Options& o);
int CallCommand(const Options& o);
int RegisterCommand(const Options& o, bool registering);

// Runs the parsed command line: expands the files, sets the code page, and
// calls the subcommand.
int Run(const Options& o);

}  // namespace tool
