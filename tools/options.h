// What a command line asks for, once parsed: the subcommand and its options.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tag_options.h"

namespace tool {

enum class Command { Info, Set, Cues, Query, Genre, Call, Register, Unregister, ManPage };
enum class OutputFormat { Text, Json, Csv };
// Which MPEG tag is read and written; Auto looks at what the file holds.
enum class TagVersion { Auto = 0, Id3v1 = 1, Id3v2 = 2 };
enum class RegistryScope { Default, System, User };

struct CueEdit {
  enum Kind { Add, Delete, Move, Set } kind = Add;
  int number = 0;    // the cue, counting from 1 (all but Add)
  int position = 0;  // Add, Move: in samples
  int length = 0;    // Add: in samples
  std::vector<std::pair<std::string, std::string>> texts;  // "label"/"note"/"text", value
};

struct Options {
  Command command = Command::Info;

  // The files: names as given (bytes), "-" for a list on standard input.
  std::vector<std::string> files;
  std::string filesFrom;  // a NUL- or newline-separated list
  bool recursive = false;
  int jobs = 1;

  OutputFormat format = OutputFormat::Text;
  std::vector<std::string> fields;  // in the order to print; empty: every field
  bool progress = true;

  bool fast = false;
  bool noWma = false;
  bool trace = false;  // the component's diagnostic trace on standard error
  TagVersion tagVersion = TagVersion::Auto;
  std::optional<unsigned> codePage;

  TagEdits edits;  // set
  bool strict = false;

  std::vector<CueEdit> cueEdits;  // cues

  std::optional<int> genre;  // genre

  std::optional<std::string> readFile;  // call
  std::string member;
  std::vector<std::string> args;

  RegistryScope scope = RegistryScope::Default;  // register, unregister
};

// The outcome of parsing: options to run, or an exit status with what to
// print (help, version, or a usage error and its exit status 2).
struct ParsedCommandLine {
  std::optional<Options> options;
  int exitCode = 0;
  std::string out, err;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// The manual page, sonometa2(1), in roff, from the same texts as --help.
std::string ManPage();

// Every field name that --fields accepts, in output order.
const std::vector<std::string>& FieldNames();

// A --fields name that starts so names a key of the property map (tag:ALBUMARTIST).
inline constexpr std::string_view kTagFieldPrefix = "tag:";

}  // namespace tool
