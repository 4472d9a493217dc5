// sonometa2 cues: lists a file's cue points, or edits them through the cue
// members and writes the file.
#include <cstdio>
#include <string>
#include <vector>

#include "audio_object.h"
#include "commands.h"
#include "file_report.h"
#include "tag_options.h"

namespace tool {
namespace {

struct CueEdit {
  enum Kind { Add, Delete, Move, Set };
  explicit CueEdit(Kind k) : kind(k) {}
  Kind kind;
  int number = 0;
  int position = 0;
  int length = 0;
  std::vector<std::pair<std::string, std::string>> texts;  // field name, value
};

// POS[:LEN[:LABEL[:NOTE[:TEXT]]]]; the text may hold further colons.
bool ParseAdd(const std::string& spec, CueEdit* e) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() < 4) {
    size_t colon = spec.find(':', start);
    if (colon == std::string::npos) break;
    parts.push_back(spec.substr(start, colon - start));
    start = colon + 1;
  }
  parts.push_back(spec.substr(start));
  if (!ParseInt(parts[0].c_str(), &e->position)) return false;
  if (parts.size() > 1 && !parts[1].empty() && !ParseInt(parts[1].c_str(), &e->length)) return false;
  static const char* const kFields[] = {"label", "note", "text"};
  for (size_t i = 2; i < parts.size(); ++i) e->texts.push_back({kFields[i - 2], parts[i]});
  return true;
}

bool PutText(ISonometa2* o, const std::string& field, const std::string& value) {
  BSTR s = MakeBstr(value);
  if (!s) return false;
  if (field == "label")
    o->put_cueLabel(s);
  else if (field == "note")
    o->put_cueNote(s);
  else
    o->put_cueText(s);
  SysFreeString(s);
  return true;
}

// Applies one edit; false with a message when the cue number does not exist.
bool ApplyEdit(ISonometa2* o, const CueEdit& e, std::string* error) {
  LONG count = 0;
  o->get_cueCount(&count);
  if (e.kind != CueEdit::Add && (e.number < 1 || e.number > count)) {
    *error = "there is no cue " + std::to_string(e.number) + " (the file has " + std::to_string(count) + ")";
    return false;
  }
  switch (e.kind) {
    case CueEdit::Add: {
      BSTR empty = SysAllocString(u"");
      o->InsertCue(e.position, e.length, empty, empty, empty, 0, 0, 0, 0);
      SysFreeString(empty);
      for (const auto& [field, value] : e.texts) PutText(o, field, value);
      return true;
    }
    case CueEdit::Delete:
      o->put_cueNum(e.number);
      o->DeleteCue();
      return true;
    case CueEdit::Move:
      o->put_cueNum(e.number);
      o->put_cuePosition(e.position);
      return true;
    case CueEdit::Set:
      o->put_cueNum(e.number);
      for (const auto& [field, value] : e.texts) PutText(o, field, value);
      return true;
  }
  return false;
}

}  // namespace

int CuesCommand(int argc, char** argv) {
  std::string file;
  bool json = false;
  std::vector<CueEdit> edits;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      std::fputs(kCuesHelp, stdout);
      return 0;
    } else if (a == "--json") {
      json = true;
    } else if (a == "--add") {
      CueEdit e(CueEdit::Add);
      const char* v = value();
      if (!v || !ParseAdd(v, &e)) return UsageError("cues", "--add needs POS[:LEN[:LABEL[:NOTE[:TEXT]]]]");
      edits.push_back(e);
    } else if (a == "--delete") {
      CueEdit e(CueEdit::Delete);
      const char* v = value();
      if (!v || !ParseInt(v, &e.number)) return UsageError("cues", "--delete needs a cue number");
      edits.push_back(e);
    } else if (a == "--move") {
      CueEdit e(CueEdit::Move);
      const char* n = value();
      const char* p = n ? value() : nullptr;
      if (!p || !ParseInt(n, &e.number) || !ParseInt(p, &e.position))
        return UsageError("cues", "--move needs a cue number and a position");
      edits.push_back(e);
    } else if (a == "--set") {
      CueEdit e(CueEdit::Set);
      const char* v = value();
      if (!v || !ParseInt(v, &e.number)) return UsageError("cues", "--set needs a cue number");
      edits.push_back(e);
    } else if (a == "--label" || a == "--note" || a == "--text") {
      const char* v = value();
      if (!v || edits.empty() || edits.back().kind != CueEdit::Set)
        return UsageError("cues", (a + " follows --set N and needs a value").c_str());
      edits.back().texts.push_back({a.substr(2), v});
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("cues", ("unknown option " + a).c_str());
    } else if (file.empty()) {
      file = a;
    } else {
      return UsageError("cues", "give one file");
    }
  }
  if (file.empty()) return UsageError("cues", "no file given");

  HRESULT hr = S_OK;
  ISonometa2* obj = CreateSonometa2(&hr);
  if (!obj) return ReportCreateFailure(hr);
  BSTR name = MakeBstr(file);
  HRESULT status = obj->GetAudioInformation(name);
  int exitCode = 0;
  if (FAILED(status)) {
    std::fprintf(stderr, "sonometa2 cues: %s: %s\n", file.c_str(),
                 TakeErrorDescription().value_or("cannot be read").c_str());
    exitCode = 1;
  } else {
    std::string error;
    for (const CueEdit& e : edits) {
      if (!ApplyEdit(obj, e, &error)) {
        std::fprintf(stderr, "sonometa2 cues: %s: %s\n", file.c_str(), error.c_str());
        exitCode = 1;
        break;
      }
    }
    if (exitCode == 0 && !edits.empty()) obj->SetAudioInformation(name);
    if (exitCode == 0) {
      FileReport r = Collect(obj, file, status, std::nullopt);
      std::fputs((json ? FormatCuesJson(r) : FormatCuesText(r)).c_str(), stdout);
    }
  }
  SysFreeString(name);
  obj->Release();
  return exitCode;
}

}  // namespace tool
