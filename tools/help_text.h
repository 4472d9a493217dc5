// The words of --help and of the manual page: the command's summary, each
// command's summary and notes, the units of the fields and the exit status.
#pragma once
#include <iterator>
#include <string>

#include "format_types.h"
#include "options.h"

#ifndef VLM_VERSION
// Used only when the build defines no VLM_VERSION of its own. A build that does must give it as a
// quoted string, since kVersion takes it as a literal.
#define VLM_VERSION "0"
#endif

namespace tool {

inline constexpr const char* kVersion = VLM_VERSION;

// The manual page prints this under NAME and again at the start of DESCRIPTION, where another
// sentence follows it directly, so it has to end with its full stop.
inline constexpr const char* kSummary =
    "Reads what audio files hold (format, duration, tags, cue points) and writes tags back.";

// The units of the fields; UnitsHelp adds the types' line, which comes from
// the component's format table.
inline constexpr const char* kFieldUnits =
    "Units: Frequency in Hz; Duration in milliseconds; Size in bytes; Samples in sample\n"
    "frames (Musepack counts twice the samples of its frames); Bitrate in bit/s for RIFF\n"
    "WAVE, MPEG audio, AVI, FLAC, Ogg Opus, MP4 and AIFF, in kbit/s for Ogg Vorbis\n"
    "and Musepack, and as the WMA metadata module gives it (bit/s) for WMA; cue\n"
    "positions and lengths in samples.\n";

// The first part ends with a newline, so the types start on a line of their own. The result must
// end with one too: the manual page puts its .fi request straight after, and roff knows a request
// only at the start of a line.
inline std::string UnitsHelp() { return kFieldUnits + TypesHelp(); }

// The last two numbers are 128 plus the signal: SIGINT is 2, giving 130, and SIGTERM is 15, giving
// 143. EndAfterInterrupt computes them so, and this text has to follow it.
inline constexpr const char* kExitStatus =
    "Exit status: 0 when all went well, 1 when a file failed (the message names the\n"
    "file and the cause), 2 for a usage error, 130 or 143 after an interrupt.\n";

struct CommandHelp {
  // Must be spelled as the parser's subcommand is: ManPageOf looks the subcommand up by this name,
  // and CLI11 throws when there is none.
  const char* name;
  // Written without a full stop, because the manual page adds one.
  const char* summary;
  // Lines are broken by hand, as the manual page prints them unfilled. There is no newline at the
  // end, since one is added there.
  const char* footer;
};

// The assertion below compares only the number of rows with the value of ManPage, 8 for the eight
// commands before it. Two rows in the wrong order would still compile, so a new command needs its
// row at the same place as in the enum.
inline constexpr CommandHelp kCommands[] = {
    {"info", "print what files hold: format, duration, tags, cue points",
     "MPEG files are read through the tag they hold: ID3v2 when there is one, else ID3v1\n"
     "(the tagVersion field says which; --tag-version forces one). A file that is not\n"
     "of the type its name says, or of a format the component does not read, fails."},
    {"set", "change tags and write them into files",
     "MPEG files: the tag the file holds is written, ID3v2 when it has one or neither,\n"
     "and an ID3v1 tag already there is kept in step. A value that will not read back\n"
     "as given (characters the format cannot hold, cut to its length, numbers out of\n"
     "its range) gives a warning; with --strict an error, and then nothing is written."},
    {"cues", "list, add, move, change or delete the cue points of files",
     "Edits apply in the order given; cue numbers count from 1 in position order.\n"
     "--label, --note and --text change the cue of the --set before them.\n"
     "Only RIFF WAVE, AIFF (its markers: a position and a label) and WMA files hold\n"
     "cue points; FLAC files show their cue sheet's track indexes, which cannot be\n"
     "changed."},
    {"query", "ask every type query about files",
     "Asks IsWAVFile, IsMP3File, IsMP2File, IsMPCFile, IsAVIFile, IsWMAFile,\n"
     "IsOggVorbisFile, IsInfoSupported and IsAudioFile, which look into the file's\n"
     "content, and prints the Type that IsAudioFile set. FLAC, Ogg Opus, MP4 and AIFF\n"
     "files have no query of their own: IsAudioFile and IsInfoSupported answer for\n"
     "them."},
    {"genre", "name a genre number, or list them all", "Numbers outside 0..147 name \"Other\"."},
    {"call", "call one member of the component by name, as a script does",
     "Creates the component, with --read first reads FILE (GetAudioInformation), then\n"
     "calls MEMBER by name through its dispatch interface with the arguments as\n"
     "strings, and prints the result (nothing for a method without one).\n"
     "  sonometa2 call GenreToString 99\n"
     "  sonometa2 call --read song.mp3 FormatString"},
    {"register", "register the component's modules",
     "Registers the modules in the lib folder beside the command (VlmSonometa2.so, and\n"
     "VlmWmaMetadata.so when present) into the registry: VLM_REGISTRY when set, else\n"
     "the per-user registry when it exists, else the system registry of the installation."},
    {"unregister", "remove their registration again", "Uses the registry that 'register' would use."},
};

// One for each command, in the order of Command (the man page has none).
static_assert(std::size(kCommands) == (size_t)Command::ManPage);

}  // namespace tool
