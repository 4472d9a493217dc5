// The command line, parsed with CLI11: one description of every subcommand
// and option, from which --help, the usage errors and the manual page come.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

#include "help_text.h"
#include "man_page.h"
#include "options.h"

namespace tool {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
         });
}

// The field a --fields word names: a field whatever its case, a tag field
// without its "info" ("title" for infoTitle), or tag:KEY for a key of the
// property map (its letters folded to capitals, as the component matches keys).
std::optional<std::string> FieldNamed(std::string_view word) {
  for (const std::string& name : FieldNames())
    if (SameIgnoringCase(name, word)) return name;
  constexpr std::string_view kInfo = "info";
  for (const std::string& name : FieldNames())
    if (name.size() > kInfo.size() && name.compare(0, kInfo.size(), kInfo) == 0 &&
        SameIgnoringCase(std::string_view(name).substr(kInfo.size()), word))
      return name;
  if (word.size() > kTagFieldPrefix.size() && SameIgnoringCase(word.substr(0, kTagFieldPrefix.size()), kTagFieldPrefix)) {
    std::string key(word.substr(kTagFieldPrefix.size()));
    for (char& c : key) c = (char)std::toupper((unsigned char)c);
    return std::string(kTagFieldPrefix) + key;
  }
  return std::nullopt;
}

std::string AcceptedFields() {
  std::string names;
  for (const std::string& f : FieldNames()) names += f + ", ";
  return names + "or " + std::string(kTagFieldPrefix) + "KEY for a key of the property map";
}

// Which options to make: all of them, or those that the words of one line
// may name. An option that no word names changes nothing in how CLI11 reads
// the line, and making options is most of the parser's cost.
class NamedOptions {
 public:
  // Lets every option through, which the help, the error messages and the manual page need.
  NamedOptions() = default;
  // The views point into argv, which therefore has to outlive this object. The program's own name
  // is left out, so argc must be at least 1.
  NamedOptions(int argc, const char* const* argv) : all_(false), words_(argv + 1, argv + argc) {}

  // names as CLI11 takes them ("-r,--recursive"); a positional's have no dash.
  bool operator()(std::string_view names) const {
    if (all_) return true;
    // Goes through the comma-separated names until one is found on the line. For "-r,--recursive"
    // it tries "-r", then "--recursive"; min turns the missing last comma into the end of the text
    // (14), and start becomes 15, which ends the loop.
    for (size_t start = 0; start <= names.size();) {
      size_t comma = std::min(names.find(',', start), names.size());
      if (Named(names.substr(start, comma - start))) return true;
      start = comma + 1;
    }
    return false;
  }

 private:
  // "--name" as a word or before '='; "-x" in any word of short options
  // ("-x", "-xVALUE", "-rx"); a positional always.
  bool Named(std::string_view name) const {
    if (name.size() < 2 || name[0] != '-') return true;
    for (std::string_view w : words_) {
      // A long name must end where the word ends or at '=': "--jobs=4" names --jobs, but "--jobsx"
      // does not. A short one may stand anywhere after the single dash, so "-rj4" names both -r
      // and -j. A letter that is really part of a value can match too; that merely makes an option
      // the line does not use.
      if (name[1] == '-' ? w.substr(0, name.size()) == name && (w.size() == name.size() || w[name.size()] == '=')
                         : w.size() > 1 && w[0] == '-' && w[1] != '-' && w.find(name[1], 1) != std::string_view::npos)
        return true;
    }
    return false;
  }

  bool all_ = true;
  std::vector<std::string_view> words_;
};

// Adds -r, -j, --files-from and the FILE list.
void AddFileOptions(CLI::App* c, Options& o, const NamedOptions& on) {
  // The name list is held in a variable so that the text tested by on and the text given to CLI11
  // cannot drift apart.
  if (const char* n = "-r,--recursive"; on(n)) c->add_flag(n, o.recursive, "read every file below the directories given");
  // CLI11 appends a validator's description to the type name it shows. Emptying it keeps the help
  // and the manual page at plain "N"; the range is still enforced.
  if (const char* n = "-j,--jobs"; on(n))
    c->add_option(n, o.jobs, "work on N files at a time (output stays in input order)")
        ->check(CLI::Range(1, 256).description(""))
        ->type_name("N");
  if (const char* n = "--files-from"; on(n))
    c->add_option(n, o.filesFrom, "read file names from FILE, NUL- or newline-separated")->type_name("FILE");
  // Made without asking on, since no word of the line can show that a positional is absent.
  c->add_option("files", o.files, "files and directories; '-' reads a list of names from standard input")
      ->type_name("FILE");
}

// The tagVersion argument says whether the command gets --tag-version at all, whatever the words
// of the line are.
void AddReadOptions(CLI::App* c, Options& o, bool tagVersion, const NamedOptions& on) {
  if (const char* n = "--fast"; on(n)) c->add_flag(n, o.fast, "skip the MPEG frame walk (bit rates estimated)");
  if (const char* n = "--no-wma"; on(n)) c->add_flag(n, o.noWma, "switch the WMA metadata module off");
  if (const char* n = "--trace"; on(n))
    c->add_flag(n, o.trace, "say on standard error which reader ran and what it found (as VLM_TRACE=1)");
  // CLI11 runs the check before the callback, so the last branch of the lambda is reached with
  // "auto" alone.
  if (const char* n = "--tag-version"; tagVersion && on(n))
    c->add_option_function<std::string>(
         n,
         [&o](const std::string& v) { o.tagVersion = v == "1" ? TagVersion::Id3v1 : v == "2" ? TagVersion::Id3v2 : TagVersion::Auto; },
         "MPEG tag: auto (default), 1 = ID3v1, 2 = ID3v2")
        ->check(CLI::IsMember({"auto", "1", "2"}).description(""))
        ->type_name("auto|1|2");
}

void AddOutputOptions(CLI::App* c, Options& o, std::string& fields, const NamedOptions& on) {
  if (const char* n = "--json"; on(n))
    c->add_flag_callback(n, [&o] { o.format = OutputFormat::Json; }, "one JSON object per file, one per line");
  if (const char* n = "--csv"; on(n))
    c->add_flag_callback(n, [&o] { o.format = OutputFormat::Csv; }, "a header line, then one line per file");
  // Kept as one text here; Finish splits it and compares each name with FieldNames.
  if (const char* n = "--fields"; on(n))
    c->add_option(n, fields, "print only these fields, comma-separated (see FIELDS)")->type_name("LIST");
}

struct Parser {
  CLI::App app{kSummary, "sonometa2"};
  Options o;
  std::string fields;
  std::map<std::string, Command> commandOf;
  // Tag options of set: every value given, as text, in the table's order.
  std::vector<CLI::Option*> tagOptions;
  // Cue edits, gathered per option and put back in command-line order.
  std::vector<std::string> adds, labels, notes, texts;
  std::vector<int> deletes, sets;
  std::vector<int> moves;  // two values a --move: N, then POS
  std::vector<std::string> tagTexts, removedKeys;  // set: --tag, --remove-tag
  // Set by AddCuesOptions, so it is null unless the cues command was made. CueEdits relies on it.
  CLI::App* cues = nullptr;
  // Null when the line names none.
  CLI::Option *addOpt = nullptr, *deleteOpt = nullptr, *moveOpt = nullptr, *setOpt = nullptr, *labelOpt = nullptr,
              *noteOpt = nullptr, *textOpt = nullptr;
  // Consulted while the constructor adds options, both directly and through the Add functions.
  NamedOptions on;
  int genre = 0;
  std::string callMember;
  std::string codePageText;
  bool manPage = false;

  CLI::App* Sub(Command command) {
    const CommandHelp& h = kCommands[(int)command];
    CLI::App* c = app.add_subcommand(h.name, h.summary);
    c->footer(std::string(h.footer) + "\n\n" + kExitStatus);
    c->fallthrough();
    commandOf[h.name] = command;
    return c;
  }

  // Every command with its options, or (`only` not null) just the command
  // that `only` names, none for "", with the options that `named` lets
  // through: making commands and options is most of the parser's cost.
  explicit Parser(const char* only = nullptr, NamedOptions named = {}) : on(std::move(named)) {
    app.set_version_flag("--version", std::string("sonometa2 ") + kVersion);
    app.require_subcommand(0, 1);
    if (const char* n = "--man-page"; on(n)) app.add_flag(n, manPage, "print the manual page (roff)")->group("");
    if (const char* n = "-q,--quiet,--no-progress"; on(n))
      app.add_flag_callback(n, [this] { o.progress = false; }, "no progress bar");
    if (const char* n = "--codepage"; on(n))
      app.add_option(n, codePageText,
                     "Windows code page of the 8-bit texts inside files (ID3v1, INFO, ...); default 1252, "
                     "whatever the locale; 65001 is UTF-8")
          ->type_name("N");
    app.footer(UnitsHelp() + "\n" + kExitStatus);
    for (const CommandHelp& h : kCommands) {
      if (only && std::string_view(only) != h.name) continue;
      Command command = (Command)(&h - kCommands);
      AddOptions(command, Sub(command));
    }
  }

  void AddOptions(Command command, CLI::App* c) {
    switch (command) {
      case Command::Info: AddInfoOptions(c); break;
      case Command::Set: AddSetOptions(c); break;
      case Command::Cues: AddCuesOptions(c); break;
      case Command::Query: AddQueryOptions(c); break;
      case Command::Genre: AddGenreOptions(c); break;
      case Command::Call: AddCallOptions(c); break;
      case Command::Register:
      case Command::Unregister: AddRegistryOptions(c); break;
      case Command::ManPage: break;
    }
  }

  void AddInfoOptions(CLI::App* info) {
    std::string names;
    for (const std::string& f : FieldNames()) names += (names.empty() ? "" : ", ") + f;
    info->footer(std::string(kCommands[0].footer) + "\n\nFields (for --fields): " + names + ", " + std::string(kTagFieldPrefix) +
                 "KEY.\nThey print in the order given; a name may be in any case and lose its \"info\"\n(title for "
                 "infoTitle); tag:KEY is a key of the property map, its values\njoined by \"; \".\n\n" + UnitsHelp() +
                 "\n" + kExitStatus);
    AddReadOptions(info, o, true, on);
    AddOutputOptions(info, o, fields, on);
    AddFileOptions(info, o, on);
  }

  void AddSetOptions(CLI::App* set) {
    if (const char* n = "--clear"; on(n)) set->add_flag(n, o.edits.clear, "empty every tag first");
    if (const char* n = "--strict"; on(n))
      set->add_flag(n, o.strict, "a value that will not read back as given is an error; nothing is written");
    AddReadOptions(set, o, true, on);
    if (const char* n = "--tag"; on(n))
      set->add_option(n, tagTexts, "set KEY to VALUE (TITLE, ALBUMARTIST, ...); repeat for several values, KEY= removes")
          ->take_all()
          ->allow_extra_args(false)
          ->type_name("KEY=VALUE")
          ->group("Tags");
    if (const char* n = "--remove-tag"; on(n))
      set->add_option(n, removedKeys, "remove KEY")->take_all()->allow_extra_args(false)->type_name("KEY")->group("Tags");
    auto props = TagProperties();
    for (size_t i = 0; i < props.size(); ++i) {
      const TagProperty& p = props[i];
      std::string names = std::string("--") + p.option + ",--" + p.property;
      if (!on(names)) continue;
      CLI::Option* opt = set->add_option_function<std::string>(
          names, [this, i](const std::string& v) { o.edits.values[i] = v; }, p.help);
      if (p.kind == TagProperty::Short)
        opt->check(CLI::Range(SHRT_MIN, SHRT_MAX).description(""))->type_name("N");
      else if (p.kind == TagProperty::Long)
        opt->check(CLI::Range(INT_MIN, INT_MAX).description(""))->type_name("N");
      else
        opt->type_name("TEXT");
      opt->group("Tags");
    }
    AddFileOptions(set, o, on);
  }

  void AddCuesOptions(CLI::App* c) {
    // Remembered for CueEdits, which needs this subcommand's parse order.
    cues = c;
    if (const char* n = "--json"; on(n))
      cues->add_flag_callback(n, [this] { o.format = OutputFormat::Json; }, "the cue list as JSON");
    if (const char* n = "--add"; on(n))
      addOpt = cues->add_option(n, adds, "add a cue: POS[:LEN[:LABEL[:NOTE[:TEXT]]]]")->type_name("SPEC");
    if (const char* n = "--delete"; on(n)) deleteOpt = cues->add_option(n, deletes, "delete cue N")->type_name("N");
    // The type size of 2 makes each --move take two values, which land next to each other in
    // moves.
    if (const char* n = "--move"; on(n))
      moveOpt = cues->add_option(n, moves, "give cue N the position POS")->type_size(2)->type_name("N POS");
    if (const char* n = "--set"; on(n))
      setOpt = cues->add_option(n, sets, "change the texts of cue N (--label, --note, --text follow)")->type_name("N");
    if (const char* n = "--label"; on(n))
      labelOpt = cues->add_option(n, labels, "the label of the cue of --set")->type_name("TEXT");
    if (const char* n = "--note"; on(n))
      noteOpt = cues->add_option(n, notes, "the note of the cue of --set")->type_name("TEXT");
    if (const char* n = "--text"; on(n))
      textOpt = cues->add_option(n, texts, "the text of the cue of --set")->type_name("TEXT");
    // The list has nulls for options the line does not name. take_all keeps the values of every
    // repetition. Without allow_extra_args(false) an option bound to a vector would go on taking
    // words, and in "--delete 3 song.wav" the file name would be read as a cue number.
    for (CLI::Option* opt : {addOpt, deleteOpt, moveOpt, setOpt, labelOpt, noteOpt, textOpt})
      if (opt) opt->take_all()->allow_extra_args(false)->group("Edits");
    AddFileOptions(cues, o, on);
  }

  void AddQueryOptions(CLI::App* query) {
    if (const char* n = "--json"; on(n))
      query->add_flag_callback(n, [this] { o.format = OutputFormat::Json; }, "one JSON object per file");
    if (const char* n = "--no-wma"; on(n)) query->add_flag(n, o.noWma, "switch the WMA metadata module off");
    AddFileOptions(query, o, on);
  }

  void AddGenreOptions(CLI::App* genreCmd) {
    // The number may be missing; Finish then leaves o.genre as it was.
    genreCmd->add_option("number", genre, "the genre number")->check(CLI::Range(SHRT_MIN, SHRT_MAX).description(""))->type_name("N");
  }

  void AddCallOptions(CLI::App* call) {
    if (const char* n = "--read"; on(n))
      call->add_option_function<std::string>(n, [this](const std::string& f) { o.readFile = f; }, "read FILE first")
          ->type_name("FILE");
    call->add_option("member", callMember, "the member's name, then its arguments")->type_name("MEMBER [ARG...]");
    // With prefix_command, CLI11 stops at the first word it does not know here and leaves the rest
    // for remaining(), from which Finish takes the member's arguments. The fallthrough that Sub
    // switched on has to be off, or the main command could claim a word such as -q that is meant
    // for the member.
    call->prefix_command()->fallthrough(false);
  }

  void AddRegistryOptions(CLI::App* r) {
    // With neither flag, o.scope keeps the value it starts with.
    if (const char* n = "--system"; on(n))
      r->add_flag_callback(n, [this] { o.scope = RegistryScope::System; }, "the system registry of the installation");
    if (const char* n = "--user"; on(n))
      r->add_flag_callback(n, [this] { o.scope = RegistryScope::User; }, "the per-user registry");
  }

  // Puts the cue edits back into the order they were given.
  bool CueEdits(std::string* error) {
    std::map<const CLI::Option*, size_t> seen;
    for (const CLI::Option* opt : cues->parse_order()) {
      size_t k = seen[opt]++;
      if (opt == addOpt) {
        CueEdit e;
        if (!ParseAdd(adds[k], &e)) {
          *error = "--add needs POS[:LEN[:LABEL[:NOTE[:TEXT]]]], not '" + adds[k] + "'";
          return false;
        }
        o.cueEdits.push_back(e);
      } else if (opt == deleteOpt || opt == setOpt) {
        CueEdit e;
        e.kind = opt == deleteOpt ? CueEdit::Delete : CueEdit::Set;
        e.number = opt == deleteOpt ? deletes[k] : sets[k];
        o.cueEdits.push_back(e);
      } else if (opt == moveOpt) {
        if (k % 2 == 0) continue;  // each --move gives two values
        CueEdit e;
        e.kind = CueEdit::Move;
        e.number = moves[k - 1];
        e.position = moves[k];
        if (e.position < 0) {
          *error = "--move needs N POS with POS 0 or more, not " + std::to_string(e.position);
          return false;
        }
        o.cueEdits.push_back(e);
      } else if (opt == labelOpt || opt == noteOpt || opt == textOpt) {
        std::string field = opt->get_name().substr(2);
        if (o.cueEdits.empty() || o.cueEdits.back().kind != CueEdit::Set) {
          *error = "--" + field + " follows --set N";
          return false;
        }
        const std::string& v = opt == labelOpt ? labels[k] : opt == noteOpt ? notes[k] : texts[k];
        o.cueEdits.back().texts.push_back({field, v});
      }
    }
    return true;
  }

  // POS[:LEN[:LABEL[:NOTE[:TEXT]]]]; the text may hold further colons. A
  // position or length below 0 is refused as one past the range is.
  static bool ParseAdd(const std::string& spec, CueEdit* e) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() < 4) {
      size_t colon = spec.find(':', start);
      if (colon == std::string::npos) break;
      parts.push_back(spec.substr(start, colon - start));
      start = colon + 1;
    }
    parts.push_back(spec.substr(start));
    if (!ParseInt(parts[0].c_str(), &e->position) || e->position < 0) return false;
    if (parts.size() > 1 && !parts[1].empty() && (!ParseInt(parts[1].c_str(), &e->length) || e->length < 0))
      return false;
    static const char* const kFields[] = {"label", "note", "text"};
    for (size_t i = 2; i < parts.size(); ++i) e->texts.push_back({kFields[i - 2], parts[i]});
    return true;
  }

  // Checks what CLI11 cannot express; a message when the line is wrong.
  std::string Finish(Command command, const CLI::App* sub) {
    o.command = command;
    if (!codePageText.empty()) {
      int n = 0;
      if (!ParseInt(codePageText.c_str(), &n) || n < 1 || n > 65535)
        return "--codepage needs a Windows code page number, not '" + codePageText + "'";
      o.codePage = (unsigned)n;
    }
    if (!fields.empty()) {
      std::stringstream list(fields);
      for (std::string f; std::getline(list, f, ',');) {
        std::optional<std::string> name = FieldNamed(f);
        if (!name) return "--fields: unknown field '" + f + "'; accepted: " + AcceptedFields();
        o.fields.push_back(*name);
      }
    }
    switch (command) {
      case Command::Info:
      case Command::Query:
      case Command::Set:
      case Command::Cues:
        if (o.files.empty() && o.filesFrom.empty()) return "no file given";
        break;
      default:
        break;
    }
    for (const std::string& t : tagTexts)
      if (auto error = o.edits.keys.AddTag(t)) return *error;
    for (const std::string& k : removedKeys) o.edits.keys.RemoveTag(k);
    if (command == Command::Set && o.edits.empty())
      return "nothing to set (give --title, --artist, ... or --clear)";
    if (command == Command::Cues) {
      std::string error;
      if (!CueEdits(&error)) return error;
    }
    if (command == Command::Genre && sub->count("number")) o.genre = genre;
    if (command == Command::Call) {
      if (callMember.empty()) return "no member given";
      o.member = callMember;
      o.args = sub->remaining();
    }
    return "";
  }
};

// Gives, for example, "sonometa2 cues: no file given" and, on the next line, "Try 'sonometa2 cues
// --help'."
std::string UsageMessage(const std::string& command, const std::string& message) {
  std::string where = command.empty() ? "sonometa2" : "sonometa2 " + command;
  return where + ": " + message + "\nTry '" + where + " --help'.\n";
}

// CLI11's words for a few errors, in the command's own.
std::string Explain(const CLI::ParseError& e) {
  std::string what = e.what();
  // CLI11 puts the offending words after a colon. Only that part is kept, so the result reads
  // "unknown option or argument: --foo".
  if (what.rfind("The following argument", 0) == 0) {
    size_t colon = what.find(": ");
    return "unknown option or argument" + (colon == std::string::npos ? std::string() : what.substr(colon));
  }
  if (e.get_name() == "RequiredError" && what.find("subcommand") != std::string::npos) return "no command given";
  return what;
}

}  // namespace

// The names that --fields accepts, in the order the help and the manual page list them. The static
// vector is built on the first call and lives on, so the reference stays valid.
const std::vector<std::string>& FieldNames() {
  static const std::vector<std::string> names = {
      "file", "status", "error", "tagVersion", "Type", "Frequency", "Bitrate", "Duration", "Size", "Samples",
      "Channels", "BitsPerSample", "FormatTag", "FormatString", "infoAlbum", "infoArtist", "infoComments",
      "infoCopyright", "infoGenre", "infoTitle", "infoYear", "infoURL", "infoTrack", "infoEncodedBy",
      "infoComposer", "infoGenreS", "infoOriginalArtist", "cues"};
  return names;
}

namespace {

// The command that the words of the line name: "" when none does, null
// when two different ones do (one of them is then a file or a value, which
// only the whole parser tells), or when the line asks for help (which the
// whole parser gives).
const char* NamedCommand(int argc, const char* const* argv) {
  const char* named = "";
  for (int i = 1; i < argc; ++i) {
    std::string_view word(argv[i]);
    if (word == "-h" || word == "--help") return nullptr;
    for (const CommandHelp& h : kCommands)
      if (word == h.name) {
        if (*named && named != h.name) return nullptr;
        named = h.name;
      }
  }
  return named;
}

// A line that runs the one command it names with good options, or asks for
// the version, parsed with that command alone (no command for the version)
// and the options that its words name.
// Anything else (help, a mistake, a second command word) is left to the
// whole parser, so that its output is the whole parser's.
std::optional<ParsedCommandLine> ParseCleanLine(int argc, const char* const* argv) {
  const char* named = NamedCommand(argc, argv);
  if (!named) return std::nullopt;
  // Still throws for a word it does not know, so a misspelt option ends in the second catch and
  // reaches the whole parser.
  Parser p(named, NamedOptions(argc, argv));
  try {
    // CallForVersion derives from CLI::Error and so has to be caught first. A help request hidden
    // in a word such as "-rh", which NamedCommand does not see, arrives as a CLI::Error.
    p.app.parse(argc, argv);
  } catch (const CLI::CallForVersion& e) {
    std::ostringstream out, err;
    p.app.exit(e, out, err);
    ParsedCommandLine result;
    result.out = out.str();
    return result;
  } catch (const CLI::Error&) {
    // The half-filled Options go away with p, so the second parse starts afresh.
    return std::nullopt;
  }
  if (p.manPage || p.app.get_subcommands().size() != 1) return std::nullopt;
  const CLI::App* sub = p.app.get_subcommands().front();
  // The message is dropped, because the whole parser will run into the same mistake and word it.
  if (!p.Finish(p.commandOf[sub->get_name()], sub).empty()) return std::nullopt;
  ParsedCommandLine result;
  result.options = std::move(p.o);
  return result;
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  if (std::optional<ParsedCommandLine> clean = ParseCleanLine(argc, argv)) return std::move(*clean);
  ParsedCommandLine result;
  Parser p;
  std::ostringstream out, err;
  std::string commandName;
  try {
    p.app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // An error can come after the command was recognised; its name then goes into the message and
    // the --help hint.
    for (const CLI::App* s : p.app.get_subcommands()) commandName = s->get_name();
    if (e.get_exit_code() == 0) {  // --help, --version
      // Given two streams, CLI11 writes the text there instead of to the terminal, and the caller
      // gets it in result.out.
      p.app.exit(e, out, err);
      result.out = out.str();
      return result;
    }
    result.exitCode = 2;
    result.err = UsageMessage(commandName, Explain(e));
    return result;
  }
  // Tested before the commands, so --man-page wins even when a command is named too.
  if (p.manPage) {
    result.out = ManPage();
    return result;
  }
  // The parser accepts a line without a command, so this is where it becomes a usage error.
  if (p.app.get_subcommands().empty()) {
    result.exitCode = 2;
    result.err = UsageMessage("", "no command given");
    return result;
  }
  const CLI::App* sub = p.app.get_subcommands().front();
  std::string message = p.Finish(p.commandOf[sub->get_name()], sub);
  if (!message.empty()) {
    result.exitCode = 2;
    result.err = UsageMessage(sub->get_name(), message);
    return result;
  }
  result.options = std::move(p.o);
  return result;
}

std::string ManPage() {
  Parser p;
  return ManPageOf(p.app);
}

}  // namespace tool
