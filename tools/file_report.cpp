/*
 * Copies what the component object holds on one file into a FileReport and prints that as text,
 * JSON or CSV. Collect is the one place that talks to the object, selecting the cues in turn; the
 * formatters need only the report. ForEachScalar and ForEachCueField give the names and their
 * order, and the formatters choose from them by the caller's list of fields. Values pass as Value,
 * so each format decides for itself how a number, a text or a null looks.
 */
#include "file_report.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "audio_object.h"
#include "json_writer.h"
#include "options.h"
#include "text_escape.h"

namespace tool {
namespace {

Value Num(long long n) {
  Value v;
  v.number = n;
  return v;
}
// A Value of kind Text without a text stands for null: JSON prints null, the text form (null), and
// CSV an empty cell.
Value Str(std::optional<std::string> s) {
  Value v;
  v.kind = Value::Text;
  v.text = std::move(s);
  return v;
}

template <class T>
Value Get(ISonometa2* o, HRESULT (ISonometa2::*getter)(T*)) {
  // Starts at zero, which is what gets reported when a getter stores nothing; its status is not
  // looked at.
  T n{};
  (o->*getter)(&n);
  return Num((long long)n);
}
Value GetS(ISonometa2* o, HRESULT (ISonometa2::*getter)(BSTR*)) {
  vlm::Bstr s;
  (o->*getter)(s.out());
  return Str(Utf8Of(s));
}

std::string Hex(HRESULT hr) {
  char buf[16];
  // The cast makes a failure, negative as an HRESULT, print as its eight hex digits; with 0x and
  // the NUL that takes 11 of the 16 bytes.
  std::snprintf(buf, sizeof buf, "0x%08X", (unsigned)hr);
  return buf;
}

void AppendJsonValue(std::string& out, const Value& v) {
  if (v.kind == Value::Number)
    out += std::to_string(v.number);
  else if (v.text)
    AppendJsonString(out, *v.text);
  else
    out += "null";
}

std::string TextValue(const Value& v) {
  if (v.kind == Value::Number) return std::to_string(v.number);
  return v.text ? EscapeForTerminal(*v.text) : "(null)";
}

// Calls each(name, value) for every field of the cue, in the order printed.
template <class Each>
void ForEachCueField(const CueReport& c, Each each) {
  each("Position", Num(c.position));
  each("Length", Num(c.length));
  each("Label", Str(c.Text(0)));
  each("Note", Str(c.Text(1)));
  each("Text", Str(c.Text(2)));
  each("Language", Num(c.language));
  each("Country", Num(c.country));
  each("Dialect", Num(c.dialect));
  each("CodePage", Num(c.codePage));
}

void AppendCuesArray(std::string& out, const FileReport& r) {
  out += '[';
  for (size_t i = 0; i < r.cues.size(); ++i) {
    out += i ? ",{" : "{";
    bool first = true;
    ForEachCueField(r.cues[i], [&](std::string_view name, const Value& v) {
      if (!first) out += ',';
      first = false;
      AppendJsonString(out, name);
      out += ':';
      AppendJsonValue(out, v);
    });
    out += '}';
  }
  out += ']';
}

std::string CueLine(const CueReport& c) {
  std::string cue;
  ForEachCueField(c, [&](std::string_view name, const Value& v) {
    cue += (cue.empty() ? "" : " ") + std::string(name) + "=" + TextValue(v);
  });
  return cue;
}

// Calls each(name, value) for every field of the report in FieldNames()
// order, the cue list standing apart.
template <class Each>
void ForEachScalar(const FileReport& r, Each each) {
  each("file", Str(r.file));
  each("status", Str(Hex(r.status)));
  each("error", Str(r.error));
  // Null rather than 0 when no tag was read, so the field changes kind between files.
  each("tagVersion", r.tagVersion ? Num(*r.tagVersion) : Str(std::nullopt));
  for (const auto& [name, v] : r.properties) each(name, v);
}

// substr stops at the end of a shorter name, which then simply does not match.
bool IsTagField(std::string_view name) { return name.substr(0, kTagFieldPrefix.size()) == kTagFieldPrefix; }

// The value of one named field of the report, the cues apart: a property,
// one of the record's own fields, or a tag:KEY column (the key's values
// joined by "; ", nothing when the file has none).
Value FieldValue(const FileReport& r, std::string_view name) {
  if (IsTagField(name)) {
    const std::string_view key = name.substr(kTagFieldPrefix.size());
    if (r.tags)
      for (const auto& [k, values] : r.tags->tags) {
        // Keys are compared exactly, case included. The values A and B under one key come back as
        // "A; B".
        if (k != key) continue;
        std::string joined;
        for (const std::string& v : values) joined += (joined.empty() ? "" : "; ") + v;
        return Str(joined);
      }
    return Str(std::nullopt);
  }
  // Stays null for a name that is no field, so an unknown column prints as having no value.
  Value found = Str(std::nullopt);
  ForEachScalar(r, [&](std::string_view n, const Value& v) {
    if (n == name) found = v;
  });
  return found;
}

bool Wanted(const std::vector<std::string>& fields, std::string_view name) {
  return fields.empty() || std::find(fields.begin(), fields.end(), name) != fields.end();
}

std::string CsvCell(const std::string& s) {
  // Only a comma, a quote or a line break makes quoting necessary; inside the quotes each quote is
  // doubled, so a"b becomes "a""b".
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

// Appends to the one shared string, so a cue's texts must be added in the order 0, 1, 2 and once
// each: Text finds them by adding up the lengths before.
void CueReport::AddText(std::optional<std::string> text, int which) {
  // A null text leaves its length at kNoText, while an empty one stores 0, which keeps the two
  // apart.
  if (!text) return;
  // The cap keeps a real length from being kNoText, and the append below takes just as many bytes,
  // so the offsets still add up.
  textLength[which] = (uint32_t)std::min<size_t>(text->size(), kNoText - 1);
  texts.append(*text, 0, textLength[which]);
}

std::optional<std::string> CueReport::Text(int which) const {
  if (textLength[which] == kNoText) return std::nullopt;
  // With a label of 5 bytes, a null note and a text of 3, Text(2) skips the note, starts at 5 and
  // takes 3.
  size_t at = 0;
  for (int i = 0; i < which; ++i)
    if (textLength[i] != kNoText) at += textLength[i];
  return texts.substr(at, textLength[which]);
}

FileReport Collect(ISonometa2* o, const std::string& file, HRESULT status, std::optional<std::string> error) {
  FileReport r;
  r.file = file;
  r.status = status;
  r.error = std::move(error);
  // Each value is made in its place: an initializer list would copy them all.
  using Getter = Value (*)(ISonometa2*);
  // ForEachScalar gives the properties in this order after the record's own fields. CsvHeader
  // takes its names from FieldNames() instead, so a change here needs the same change there or the
  // CSV columns shift.
  static const std::pair<const char*, Getter> kProperties[] = {
      {"Type", [](ISonometa2* o) { return Get(o, &ISonometa2::get_Type); }},
      {"Frequency", [](ISonometa2* o) { return Get(o, &ISonometa2::get_Frequency); }},
      {"Bitrate", [](ISonometa2* o) { return Get(o, &ISonometa2::get_Bitrate); }},
      {"Duration", [](ISonometa2* o) { return Get(o, &ISonometa2::get_Duration); }},
      {"Size", [](ISonometa2* o) { return Get(o, &ISonometa2::get_Size); }},
      {"Samples", [](ISonometa2* o) { return Get(o, &ISonometa2::get_Samples); }},
      {"Channels", [](ISonometa2* o) { return Get(o, &ISonometa2::get_Channels); }},
      {"BitsPerSample", [](ISonometa2* o) { return Get(o, &ISonometa2::get_BitsPerSample); }},
      {"FormatTag", [](ISonometa2* o) { return Get(o, &ISonometa2::get_FormatTag); }},
      {"FormatString", [](ISonometa2* o) { return GetS(o, &ISonometa2::get_FormatString); }},
      {"infoAlbum", [](ISonometa2* o) { return GetS(o, &ISonometa2::get_infoAlbum); }},
      {"infoArtist", [](ISonometa2* o) { return GetS(o, &ISonometa2::get_infoArtist); }},
      {"infoComments", [](ISonometa2* o) { return GetS(o, &ISonometa2::get_infoComments); }},
      {"infoCopyright", [](ISonometa2* o) { return GetS(o, &ISonometa2::get_infoCopyright); }},
      {"infoGenre", [](ISonometa2* o) { return Get(o, &ISonometa2::get_infoGenre); }},
      {"infoTitle", [](ISonometa2* o) { return GetS(o, &ISonometa2::get_infoTitle); }},
      {"infoYear", [](ISonometa2* o) { return Get(o, &ISonometa2::get_infoYear); }},
      {"infoURL", [](ISonometa2* o) { return GetS(o, &ISonometa2::get_infoURL); }},
      {"infoTrack", [](ISonometa2* o) { return Get(o, &ISonometa2::get_infoTrack); }},
      {"infoEncodedBy", [](ISonometa2* o) { return GetS(o, &ISonometa2::get_infoEncodedBy); }},
      {"infoComposer", [](ISonometa2* o) { return GetS(o, &ISonometa2::get_infoComposer); }},
      {"infoGenreS", [](ISonometa2* o) { return GetS(o, &ISonometa2::get_infoGenreS); }},
      {"infoOriginalArtist", [](ISonometa2* o) { return GetS(o, &ISonometa2::get_infoOriginalArtist); }},
  };
  r.properties.reserve(std::size(kProperties));
  for (const auto& [name, get] : kProperties) r.properties.emplace_back(name, get(o));
  LONG count = 0;
  o->get_cueCount(&count);
  // A negative count would turn into a huge size_t; taken as 0 it reserves nothing, and the loop
  // below does not run.
  r.cues.reserve((size_t)std::max<LONG>(count, 0));
  for (LONG i = 1; i <= count; ++i) {
    // Selects the cue the getters below read, so it has to come first in each round. Cue numbers
    // start at 1.
    o->put_cueNum(i);
    CueReport& c = r.cues.emplace_back();
    o->get_cuePosition(&c.position);
    o->get_cueLength(&c.length);
    // Label, note, text: the order AddText depends on.
    c.AddText(GetS(o, &ISonometa2::get_cueLabel).text, 0);
    c.AddText(GetS(o, &ISonometa2::get_cueNote).text, 1);
    c.AddText(GetS(o, &ISonometa2::get_cueText).text, 2);
    o->get_cueLanguage(&c.language);
    o->get_cueCountry(&c.country);
    o->get_cueDialect(&c.dialect);
    o->get_cueCodePage(&c.codePage);
  }
  r.tags = CollectTags(o);
  return r;
}

std::string FormatJson(const FileReport& r, const std::vector<std::string>& fields) {
  std::string s;
  s.reserve(1024);
  s += '{';
  bool first = true;
  // Each key of the fields goes through here, so the comma depends on what was really written and
  // not on what the filter dropped.
  auto key = [&](std::string_view name) {
    if (!first) s += ',';
    first = false;
    AppendJsonString(s, name);
    s += ':';
  };
  // The fields only filter here: naming a scalar twice still prints it once, and an unknown name
  // prints nothing.
  ForEachScalar(r, [&](std::string_view name, const Value& v) {
    if (!Wanted(fields, name)) return;
    key(name);
    AppendJsonValue(s, v);
  });
  if (Wanted(fields, "cues")) {
    key("cues");
    AppendCuesArray(s, r);
  }
  for (const std::string& name : fields)
    if (IsTagField(name)) {
      key(name);
      AppendJsonValue(s, FieldValue(r, name));
    }
  // Every key and picture, only in the whole object: a choice of fields
  // names the thirteen and the cues.
  if (fields.empty() && r.tags) AppendTagsJson(s, *r.tags);
  s += "}\n";
  return s;
}

std::string FormatText(const FileReport& r, const std::vector<std::string>& fields) {
  std::string s;
  auto line = [&](const std::string& name, const std::string& value) {
    char buf[32];
    // Pads name and colon to 19 columns, which infoOriginalArtist with its 18 letters just fills,
    // so the values line up.
    std::snprintf(buf, sizeof buf, "%-19s ", (name + ":").c_str());
    s += buf + value + "\n";
  };
  auto cues = [&] {
    line("cues", std::to_string(r.cues.size()));
    for (size_t i = 0; i < r.cues.size(); ++i) line("cue " + std::to_string(i + 1), CueLine(r.cues[i]));
  };
  if (fields.empty()) {
    ForEachScalar(r, [&](std::string_view name, const Value& v) {
      // Without a choice of fields, the lines that say nothing are left out.
      if ((name == "error" && !r.error) || (name == "tagVersion" && !r.tagVersion)) return;
      line(std::string(name), TextValue(v));
    });
    cues();
  } else {
    for (const std::string& name : fields)
      if (name == "cues")
        cues();
      else
        line(name, TextValue(FieldValue(r, name)));
  }
  // Converted once as a whole; the JSON and CSV forms are returned without this step.
  return InLocaleCharset(s);
}

// Must be given the same fields as FormatCsv, or the names do not stand over their values.
std::string CsvHeader(const std::vector<std::string>& fields) {
  std::string s;
  for (const std::string& name : fields.empty() ? FieldNames() : fields) s += (s.empty() ? "" : ",") + CsvCell(name);
  return s + "\n";
}

std::string FormatCsv(const FileReport& r, const std::vector<std::string>& fields) {
  std::string s;
  // A flag and not s.empty(), because the first cell may itself be empty and still needs a comma
  // after it.
  bool first = true;
  auto cell = [&](const std::string& text) {
    s += (first ? "" : ",") + CsvCell(text);
    first = false;
  };
  auto value = [&](const Value& v) {
    // Escaping comes before CsvCell, so the quoting is decided on the text as it will be printed.
    // A null and an empty text look the same here.
    cell(v.kind == Value::Number ? std::to_string(v.number) : EscapeForTerminal(v.text.value_or("")));
  };
  // A row has room for the number of cues only, not their contents.
  auto cues = [&] { cell(std::to_string(r.cues.size())); };
  if (fields.empty()) {
    ForEachScalar(r, [&](std::string_view, const Value& v) { value(v); });
    cues();
  } else {
    for (const std::string& name : fields)
      if (name == "cues")
        cues();
      else
        value(FieldValue(r, name));
  }
  return s + "\n";
}

std::string FormatCuesJson(const FileReport& r) {
  std::string s = "{\"file\":" + JsonString(r.file) + ",\"cues\":";
  AppendCuesArray(s, r);
  return s + "}\n";
}

std::string FormatCuesText(const FileReport& r) {
  std::string s;
  // Numbered from 1 like the component's cues; a file without cues gives an empty string.
  for (size_t i = 0; i < r.cues.size(); ++i) s += std::to_string(i + 1) + ": " + CueLine(r.cues[i]) + "\n";
  return InLocaleCharset(s);
}

}  // namespace tool
