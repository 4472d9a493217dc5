/*
 * Builds the manual page as one string, section by section. ManPageOf writes the roff requests
 * itself and passes the help texts and the parser's descriptions through Roff, so that their
 * characters are not taken as markup. OptionsSection serves both the options of the whole program
 * and those of each subcommand, appending to the same string.
 */
#include "man_page.h"

#include <CLI/CLI.hpp>

#include "help_text.h"
#include "options.h"

namespace tool {
namespace {

// A dot or quote that begins a line would be read as a request, so .ogg there becomes \&.ogg,
// where \& prints nothing. Dashes are escaped so that options keep a real minus sign. The text is
// taken to begin a line even when the caller puts it after a request, which does no harm.
std::string Roff(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else if (lineStart && (c == '.' || c == '\''))
      out += "\\&" + std::string(1, c);
    else
      out.push_back(c);
    lineStart = c == '\n';
  }
  return out;
}

void OptionsSection(const CLI::App* app, std::string& m) {
  for (const CLI::Option* opt : app->get_options()) {
    if (opt->get_group().empty()) continue;  // hidden
    std::string names;
    for (const std::string& s : opt->get_snames()) names += (names.empty() ? "-" : ", -") + s;
    for (const std::string& l : opt->get_lnames()) names += (names.empty() ? "--" : ", --") + l;
    // Positional arguments have neither short nor long names.
    if (names.empty()) names = opt->get_name();
    // A type size of 0 marks a flag, which takes no value to show.
    if (opt->get_type_size() != 0 && !opt->get_type_name().empty()) names += " " + opt->get_type_name();
    m += ".TP\n.B " + Roff(names) + "\n" + Roff(opt->get_description()) + "\n";
  }
}

}  // namespace

std::string ManPageOf(const CLI::App& app) {
  std::string m = std::string(".TH SONOMETA2 1 \"\" \"sonometa2 ") + kVersion + "\" \"User Commands\"\n";
  m += ".SH NAME\nsonometa2 \\- " + Roff(kSummary) + "\n";
  m += ".SH SYNOPSIS\n.B sonometa2\n[\\-q] [\\-\\-codepage N] \\fICOMMAND\\fR [\\fIOPTIONS\\fR] [\\fIFILE\\fR...]\n";
  m += ".SH DESCRIPTION\n" + Roff(kSummary) +
       " It is a host of the VlmSonometa2 component, which it creates through the registry.\n";
  m += ".SH OPTIONS\n";
  OptionsSection(&app, m);
  m += ".SH COMMANDS\n";
  for (const CommandHelp& h : kCommands) {
    const CLI::App* sub = app.get_subcommand(h.name);
    m += ".SS " + std::string(h.name) + "\n" + Roff(h.summary) + ".\n.PP\n.nf\n" + Roff(h.footer) + "\n.fi\n";
    OptionsSection(sub, m);
  }
  m += ".SH FIELDS\n";
  std::string list;
  for (const std::string& f : FieldNames()) list += (list.empty() ? "" : ", ") + f;
  m += Roff(list) + ".\n.PP\n.nf\n" + Roff(UnitsHelp()) + ".fi\n";
  m += ".SH ENVIRONMENT\n.TP\n.B VLM_REGISTRY\nthe registry file, before the per-user and the system registry\n"
       ".TP\n.B VLM_ANSI_CODEPAGE\nthe code page of 8-bit texts in files when \\-\\-codepage is not given\n"
       ".TP\n.B VLM_LOCK_WAIT_MS\nhow long a write waits for another process that holds the file (5000)\n";
  m += ".SH EXIT STATUS\n" + Roff(kExitStatus);
  return m;
}

}  // namespace tool
