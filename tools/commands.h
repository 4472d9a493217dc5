// The subcommands of the sonometa2 command.
#pragma once

namespace tool {

// Each takes the arguments after the subcommand's name and returns the
// exit status: 0 all went well, 1 a file failed, 2 a usage error.
int InfoCommand(int argc, char** argv);
int SetCommand(int argc, char** argv);
int CuesCommand(int argc, char** argv);
int QueryCommand(int argc, char** argv);
int GenreCommand(int argc, char** argv);
int RegisterCommand(int argc, char** argv);
int UnregisterCommand(int argc, char** argv);
int CallCommand(int argc, char** argv);

// Prints "sonometa2 <command>: <message>" and a hint, returns 2.
int UsageError(const char* command, const char* message);

void PrintSetHelp();
extern const char* const kMainHelp;
extern const char* const kInfoHelp;
extern const char* const kCuesHelp;
extern const char* const kQueryHelp;
extern const char* const kGenreHelp;
extern const char* const kRegisterHelp;
extern const char* const kUnregisterHelp;
extern const char* const kCallHelp;

}  // namespace tool
