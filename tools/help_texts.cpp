/*
 * Holds the usage texts of the commands as constant strings, and one function for the set command,
 * whose text is completed at run time. A const object at namespace scope has internal linkage
 * unless an extern declaration came first, so the header that declares these must stay included
 * above them. Adjacent literals are joined without anything between them, so each line needs its
 * own \n.
 */
#include <cstdio>

#include "commands.h"
#include "tag_options.h"

namespace tool {

const char* const kMainHelp =
    "usage: sonometa2 <command> [options] [FILE...]\n"
    "\n"
    "commands:\n"
    "  info        print what files hold: format, duration, tags, cue points\n"
    "  set         change tags and write them into files\n"
    "  cues        list, add, move, change or delete the cue points of a file\n"
    "  query       ask every type query about files\n"
    "  genre       name a genre number, or list them all\n"
    "  call        call one member of the component by name, as a script does\n"
    "  register    register the component's modules (into $VLM_REGISTRY)\n"
    "  unregister  remove their registration again\n"
    "\n"
    "Run 'sonometa2 <command> --help' for the options of a command.\n"
    "Exit status: 0 when all went well, 1 when a file failed, 2 for a usage error.\n";

// Some of these options act in FileRead: --fast turns on the component's fast MPEG analysis, and
// --no-wma disables its WMA format, after which a WMA file counts as failed and gives exit status
// 1. Without -r, ExpandFiles refuses a directory instead of skipping it.
const char* const kInfoHelp =
    "usage: sonometa2 info [--json] [--fast] [--tag-version N] [--no-wma] [-r] [--jobs N] FILE|DIR...\n"
    "\n"
    "  --json            one JSON object per file, one per line\n"
    "  --fast            skip the MPEG frame walk (estimated bit rates)\n"
    "  --tag-version N   MPEG tag to read: 1 = ID3v1 (default), 2 = ID3v2\n"
    "  --no-wma          switch the WMA metadata component off\n"
    "  -r, --recursive   read every file below the directories given\n"
    "  -j, --jobs N      read N files at a time (output stays in order)\n"
    "\n"
    "Exit status: 0 when every file was read, 1 otherwise, 2 for a usage error.\n";

// The literal is a printf format, so a percent sign added to it has to be doubled. The tag options
// go in through %s, which keeps percent signs in them from being read as conversions; their
// temporary string lives until printf returns.
void PrintSetHelp() {
  std::printf(
      "usage: sonometa2 set [--tag-version N] [--clear] [TAG OPTIONS] FILE...\n"
      "\n"
      "Reads each file, puts the tags given and writes them back.\n"
      "  --clear                 empty every tag first\n"
      "  --tag-version N         MPEG tag to write: 1 = ID3v1 (default), 2 = ID3v2\n"
      "%s",
      TagOptionsHelp().c_str());
}

// ApplyEdit checks the numbers against the list as it stands when each edit's turn comes, so an
// edit that adds, deletes or moves a cue can change which cue a later number means.
const char* const kCuesHelp =
    "usage: sonometa2 cues [--json] FILE [EDIT...]\n"
    "\n"
    "Without edits, lists the cue points. Each edit reads the file, changes the\n"
    "cue list and writes the file (cue numbers count from 1, in position order):\n"
    "  --add POS[:LEN[:LABEL[:NOTE[:TEXT]]]]   add a cue\n"
    "  --delete N                             delete cue N\n"
    "  --move N POS                           give cue N a new position\n"
    "  --set N [--label L] [--note T] [--text T]  change the texts of cue N\n";

// Names nine members of the component; the list is plain text and has to be kept in step by hand
// with the queries made.
const char* const kQueryHelp =
    "usage: sonometa2 query [--json] [--no-wma] FILE...\n"
    "\n"
    "Asks IsWAVFile, IsMP3File, IsMP2File, IsMPCFile, IsAVIFile, IsWMAFile,\n"
    "IsOggVorbisFile, IsInfoSupported and IsAudioFile, which look into the\n"
    "file's content, and prints the Type that IsAudioFile set.\n";

// The range 0..147 covers 148 genre numbers.
const char* const kGenreHelp =
    "usage: sonometa2 genre [N]\n"
    "\n"
    "Names genre number N (numbers outside 0..147 name \"Other\"), or lists them all.\n";

const char* const kRegisterHelp =
    "usage: sonometa2 register\n"
    "\n"
    "Registers the modules in the lib folder beside the command (VlmSonometa2.so,\n"
    "and VlmWmaMetadata.so when present) into the registry that VLM_REGISTRY names.\n"
    "Exit status: 0 when every module was registered, 1 otherwise.\n";

const char* const kUnregisterHelp =
    "usage: sonometa2 unregister\n"
    "\n"
    "Removes the registration of the modules that 'sonometa2 register' registers.\n"
    "Exit status: 0 when every module was unregistered, 1 otherwise.\n";

const char* const kCallHelp =
    "usage: sonometa2 call [--read FILE] MEMBER [ARG...]\n"
    "\n"
    "Creates the component, with --read first reads FILE (GetAudioInformation),\n"
    "then calls MEMBER by name through its dispatch interface with the arguments\n"
    "as strings, and prints the result (nothing for a method without one).\n"
    "\n"
    "  sonometa2 call GenreToString 99\n"
    "  sonometa2 call --read song.mp3 FormatString\n"
    "\n"
    "Exit status: 0 when the call succeeded, 1 when it failed (the error's\n"
    "description and source go to stderr), 2 for a usage error.\n";

}  // namespace tool
