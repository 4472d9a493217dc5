// The command line as the parser reads it: one case per form, good and bad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_list.h"
#include "options.h"

namespace {

// Turns lists of command words into parsed options and checks what comes back, one table of cases
// or one command at a time. A helper puts the program name in front and calls the parser; a good
// line yields options, while help, version output and mistakes leave the options empty and give an
// exit code with text for one of the two outputs. The checks look at the command, its files, typed
// values, field names and cue edits, and at the wording of refusals. The last test splits file
// lists directly, without the parser.
tool::ParsedCommandLine Parse(std::vector<std::string> words) {
  // The cases leave out argv[0], so it is added here, before any pointer is taken: an insertion
  // after that could move the strings and leave the pointers dangling.
  words.insert(words.begin(), "sonometa2");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  // There is no null entry after the last word, so the count alone bounds the array. The words and
  // the array die on return, yet the tests read the result afterwards, so it must hold copies of
  // its strings.
  return tool::ParseCommandLine((int)argv.size(), argv.data());
}

TEST(CommandLine, FormsThatParse) {
  using tool::Command;
  // The files stay empty for commands whose words are something else, such as the number of
  // "genre", and jobs is 1 wherever no job count is given.
  struct Case {
    std::vector<std::string> words;
    Command command;
    std::vector<std::string> files;
    int jobs;
  };
  const Case cases[] = {
      {{"info", "a.wav"}, Command::Info, {"a.wav"}, 1},
      {{"info", "-j8", "a.wav"}, Command::Info, {"a.wav"}, 8},
      {{"info", "--jobs=3", "a.wav"}, Command::Info, {"a.wav"}, 3},
      {{"info", "--jobs", "3", "a.wav"}, Command::Info, {"a.wav"}, 3},
      {{"info", "--", "-dash.wav", "--x.wav"}, Command::Info, {"-dash.wav", "--x.wav"}, 1},
      {{"info", "-"}, Command::Info, {"-"}, 1},
      {{"query", "-r", "-j", "2", "dir"}, Command::Query, {"dir"}, 2},
      {{"cues", "-j2", "a.wav", "b.wav"}, Command::Cues, {"a.wav", "b.wav"}, 2},
      {{"set", "a.mp3", "--title=X", "-j4"}, Command::Set, {"a.mp3"}, 4},
      {{"-q", "info", "a.wav"}, Command::Info, {"a.wav"}, 1},
      {{"info", "a.wav", "--codepage", "1250"}, Command::Info, {"a.wav"}, 1},
      {{"genre", "17"}, Command::Genre, {}, 1},
      {{"call", "GenreToString", "-5"}, Command::Call, {}, 1},
      {{"register", "--system"}, Command::Register, {}, 1},
      // Command words after the command are its files; before it, an option's value.
      {{"info", "set", "query"}, Command::Info, {"set", "query"}, 1},
      {{"--codepage", "1250", "cues", "info"}, Command::Cues, {"info"}, 1},
      {{"set", "--title", "info", "-j", "2", "cues"}, Command::Set, {"cues"}, 2},
      // Short options together, and an option's name inside another's value.
      {{"info", "-rj2", "a.wav"}, Command::Info, {"a.wav"}, 2},
      {{"set", "--title=-j3", "a.mp3", "--artist", "--jobs=2"}, Command::Set, {"a.mp3"}, 1},
  };
  for (const Case& c : cases) {
    tool::ParsedCommandLine p = Parse(c.words);
    std::string line;
    for (const auto& w : c.words) line += w + " ";
    // The fatal check comes first because the lines below dereference the options; it ends the
    // whole test, so later cases do not run after such a failure.
    ASSERT_TRUE(p.options.has_value()) << line << p.err;
    EXPECT_EQ(p.options->command, c.command) << line;
    EXPECT_EQ(p.options->files, c.files) << line;
    EXPECT_EQ(p.options->jobs, c.jobs) << line;
  }
}

// Values given as one word with "=" and as two words both arrive, converted to their type where
// the option has one.
TEST(CommandLine, ValuesReachTheOptions) {
  tool::ParsedCommandLine p = Parse({"set", "--tag-version=1", "--strict", "x.mp3", "--infoTitle", "T", "--year",
                                     "1999", "--genre=17", "--files-from", "list.txt", "--codepage=932"});
  ASSERT_TRUE(p.options) << p.err;
  const tool::Options& o = *p.options;
  EXPECT_EQ(o.tagVersion, tool::TagVersion::Id3v1);
  EXPECT_TRUE(o.strict);
  EXPECT_EQ(o.filesFrom, "list.txt");
  EXPECT_EQ(o.codePage, 932u);
  // "--infoTitle" fills the same slot as "--title" would.
  EXPECT_EQ(o.edits.values[0], "T");  // title
  std::vector<std::string> given;
  for (const auto& v : o.edits.values)
    if (v) given.push_back(*v);
  // The values come out in slot order, not in the order typed: "--year" stood before "--genre" on
  // the line, yet "17" precedes "1999". Slots not given are skipped, and the numbers are still
  // text here.
  EXPECT_EQ(given, (std::vector<std::string>{"T", "17", "1999"}));

  p = Parse({"info", "--csv", "--fields", "file,Duration,infoTitle", "--no-progress", "x"});
  ASSERT_TRUE(p.options) << p.err;
  EXPECT_EQ(p.options->format, tool::OutputFormat::Csv);
  EXPECT_EQ(p.options->fields, (std::vector<std::string>{"file", "Duration", "infoTitle"}));
  EXPECT_FALSE(p.options->progress);
  EXPECT_EQ(p.options->tagVersion, tool::TagVersion::Auto);

  // Once the member is named, what follows is handed to it unread, so "--not-an-option" becomes an
  // argument; "--read" still counts as an option because it stands before the member.
  p = Parse({"call", "--read", "a.mp3", "InsertCue", "1", "--not-an-option"});
  ASSERT_TRUE(p.options) << p.err;
  EXPECT_EQ(p.options->readFile, "a.mp3");
  EXPECT_EQ(p.options->member, "InsertCue");
  EXPECT_EQ(p.options->args, (std::vector<std::string>{"1", "--not-an-option"}));
}

TEST(CommandLine, FieldsKeepTheirOrderAndTakeEveryNameForm) {
  struct Case {
    std::string given;
    std::vector<std::string> fields;
  };
  // Repeats are kept: "infotitle" and "title" both become "infoTitle", which then appears twice.
  // "genres" and "GENRE" lead to two different fields.
  const Case cases[] = {
      {"Duration,Bitrate,Frequency,Channels", {"Duration", "Bitrate", "Frequency", "Channels"}},
      {"cues,file", {"cues", "file"}},
      // Any case, and the tag fields without their "info".
      {"DURATION,infotitle,title,Artist,genres,GENRE",
       {"Duration", "infoTitle", "infoTitle", "infoArtist", "infoGenreS", "infoGenre"}},
      // Keys of the property map, folded to capitals as the component matches them.
      {"tag:albumArtist,TAG:TITLE,file", {"tag:ALBUMARTIST", "tag:TITLE", "file"}},
  };
  for (const Case& c : cases) {
    tool::ParsedCommandLine p = Parse({"info", "--csv", "--fields", c.given, "x"});
    ASSERT_TRUE(p.options) << c.given << ": " << p.err;
    EXPECT_EQ(p.options->fields, c.fields) << c.given;
  }
  // A word that names no field, and the empty key, are refused with the accepted names.
  for (const char* wrong : {"Duration,nope", "info", "tag:", "Title,,Artist"}) {
    // The bare prefix "info" is no field by itself, and the empty entry between two commas is
    // refused rather than skipped.
    tool::ParsedCommandLine p = Parse({"info", "--fields", wrong, "x"});
    EXPECT_FALSE(p.options) << wrong;
    EXPECT_EQ(p.exitCode, 2) << wrong;
    // Only the start and the end of the accepted list are matched, so names in the middle can
    // change without touching this test.
    EXPECT_NE(p.err.find("accepted: file, status, error,"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("infoOriginalArtist, cues, or tag:KEY"), std::string::npos) << p.err;
  }
}

TEST(CommandLine, CueEditsKeepTheirOrder) {
  // Six options make four edits, since "--label" and "--text" add to the "--set" before them. In
  // the "--add" value only the first four colons separate: position 100, length 20, label "L",
  // note "N", and the rest is the text, colons included.
  tool::ParsedCommandLine p = Parse({"cues", "a.wav", "--add", "100:20:L:N:T:with:colons", "--move", "2", "500",
                                     "--set", "1", "--label", "First", "--text=x", "--delete", "3"});
  ASSERT_TRUE(p.options) << p.err;
  const auto& e = p.options->cueEdits;
  // The size must be checked fatally before the entries are indexed.
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].kind, tool::CueEdit::Add);
  EXPECT_EQ((std::pair{e[0].position, e[0].length}), (std::pair{100, 20}));
  EXPECT_EQ(e[0].texts.back().second, "T:with:colons");
  EXPECT_EQ(e[1].kind, tool::CueEdit::Move);
  EXPECT_EQ((std::pair{e[1].number, e[1].position}), (std::pair{2, 500}));
  EXPECT_EQ(e[2].kind, tool::CueEdit::Set);
  EXPECT_EQ(e[2].texts, (std::vector<std::pair<std::string, std::string>>{{"label", "First"}, {"text", "x"}}));
  EXPECT_EQ(e[3].kind, tool::CueEdit::Delete);
  EXPECT_EQ(p.options->files, std::vector<std::string>{"a.wav"});
}

TEST(CommandLine, HelpAndVersionExitZero) {
  // The first element spells out its type because the loop deduces the list's type from it; the
  // bare braces after it are converted. "info --help" also shows that help is given without the
  // file the command otherwise needs.
  for (std::vector<std::string> words : {std::vector<std::string>{"--help"}, {"--version"}, {"info", "--help"},
                                         {"set", "-h"}, {"--man-page"}}) {
    tool::ParsedCommandLine p = Parse(words);
    EXPECT_FALSE(p.options) << words[0];
    // Empty options alone do not mean a mistake; the exit code tells 0 here from 2 for a refused
    // line.
    EXPECT_EQ(p.exitCode, 0) << words[0];
    EXPECT_FALSE(p.out.empty()) << words[0];
  }
  for (std::vector<std::string> words : {std::vector<std::string>{"--version"}, {"-q", "--version"}, {"info", "--version"}})
    EXPECT_EQ(Parse(words).out, "sonometa2 " VLM_TEST_VERSION "\n") << words[0];
}

TEST(CommandLine, MistakesExitTwoWithAMessage) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  // Each message is a part of the error text, not all of it. In "--codepage set info x" the word
  // "set" is taken as the option's value, so the command is "info" and the complaint carries that
  // name. 1099511627776 is 2 to the 40th, too large for a 32-bit position.
  const Case cases[] = {
      {{}, "sonometa2: no command given"},
      {{"frobnicate"}, "sonometa2: unknown option or argument: frobnicate"},
      {{"info"}, "sonometa2 info: no file given"},
      {{"info", "--bogus", "x"}, "sonometa2 info: unknown option or argument: --bogus"},
      {{"info", "--tag-version", "7", "x"}, "--tag-version: 7 not in {auto,1,2}"},
      {{"info", "--jobs", "0", "x"}, "--jobs: Value 0 not in range 1 to 256"},
      {{"info", "-jx", "x"}, "--jobs"},
      {{"info", "--jobs"}, "--jobs"},
      {{"info", "--fields", "file,nope", "x"}, "--fields: unknown field 'nope'"},
      {{"info", "--codepage", "abc", "x"}, "--codepage needs a Windows code page number, not 'abc'"},
      {{"set", "x.mp3"}, "sonometa2 set: nothing to set"},
      {{"set", "x.mp3", "--track", "70000"}, "--track: Value 70000 not in range"},
      {{"set", "x.mp3", "--year", "12x"}, "--year"},
      {{"set", "--title", "T"}, "sonometa2 set: no file given"},
      {{"cues", "a.wav", "--add", "x:1"}, "--add needs POS[:LEN[:LABEL[:NOTE[:TEXT]]]], not 'x:1'"},
      // Below 0 is refused as past the range is.
      {{"cues", "a.wav", "--add", "-1:-1:x"}, "--add needs POS[:LEN[:LABEL[:NOTE[:TEXT]]]], not '-1:-1:x'"},
      {{"cues", "a.wav", "--add", "1:-1:x"}, "--add needs POS[:LEN[:LABEL[:NOTE[:TEXT]]]], not '1:-1:x'"},
      {{"cues", "a.wav", "--add", "1099511627776:0:x"},
       "--add needs POS[:LEN[:LABEL[:NOTE[:TEXT]]]], not '1099511627776:0:x'"},
      {{"cues", "a.wav", "--move", "1", "-1"}, "--move needs N POS with POS 0 or more, not -1"},
      {{"cues", "a.wav", "--label", "L"}, "--label follows --set N"},
      {{"cues", "a.wav", "--move", "1"}, "--move"},
      {{"genre", "1", "2"}, "sonometa2 genre: unknown option or argument"},
      {{"call"}, "sonometa2 call: no member given"},
      {{"register", "extra"}, "sonometa2 register: unknown option or argument"},
      {{"--codepage", "set", "info", "x"}, "sonometa2 info: --codepage needs a Windows code page number, not 'set'"},
      {{"genre", "info"}, "sonometa2 genre: number: Value info not in range"},
  };
  for (const Case& c : cases) {
    tool::ParsedCommandLine p = Parse(c.words);
    std::string line;
    for (const auto& w : c.words) line += w + " ";
    EXPECT_FALSE(p.options) << line;
    EXPECT_EQ(p.exitCode, 2) << line;
    EXPECT_NE(p.err.find(c.message), std::string::npos) << line << "\n" << p.err;
    // Every refusal also points to the help, whichever command it names.
    EXPECT_NE(p.err.find("--help'"), std::string::npos) << line;
  }
}

TEST(FileList, NulOrNewlineSeparated) {
  // Without a NUL, lines are the names: the carriage return before a newline is dropped, blank
  // lines give nothing, and the space in "b c.mp3" stays.
  EXPECT_EQ(tool::SplitFileList("a.wav\nb c.mp3\r\n\n"), (std::vector<std::string>{"a.wav", "b c.mp3"}));
  // The length 21 is needed because a plain literal would end at its first NUL: 14 bytes of name,
  // a NUL, 5 bytes of name, a NUL. With NULs present, the newline belongs to the first name.
  EXPECT_EQ(tool::SplitFileList(std::string("line\nbreak.wav\0x.ogg\0", 21)),
            (std::vector<std::string>{"line\nbreak.wav", "x.ogg"}));
  EXPECT_TRUE(tool::SplitFileList("").empty());
}

}  // namespace
