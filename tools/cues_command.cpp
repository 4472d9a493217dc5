// sonometa2 cues: lists the cue points of files, or edits them through the
// cue members and writes the files.
#include <string>

#include "audio_object.h"
#include "commands.h"
#include "file_outcome.h"
#include "file_reading.h"
#include "file_report.h"
#include "ordered_runner.h"
#include "text_escape.h"
#include "write_result.h"

namespace tool {
namespace {

// Each file is read into an object, edited there, and written once after every edit has succeeded,
// so a bad edit leaves the file as it was. ApplyEdit picks the cue to work on with put_cueNum, and
// the text setters here act on whichever cue is current. Without edits, the command goes from the
// read straight to the listing.
void PutText(ISonometa2* o, const std::string& field, const std::string& value) {
  vlm::Bstr s = MakeBstr(value);
  if (field == "label")
    o->put_cueLabel(s.get());
  else if (field == "note")
    o->put_cueNote(s.get());
  else
    o->put_cueText(s.get());
}

// Applies one edit; false with a message when the cue number does not exist.
bool ApplyEdit(ISonometa2* o, const CueEdit& e, std::string* error) {
  // Asked afresh for each edit, because numbers refer to the list as earlier edits left it: of
  // three cues, after deleting cue 1, number 3 is refused.
  LONG count = 0;
  o->get_cueCount(&count);
  if (e.kind != CueEdit::Add && (e.number < 1 || e.number > count)) {
    *error = "there is no cue " + std::to_string(e.number) + " (the file has " + std::to_string(count) + ")";
    return false;
  }
  switch (e.kind) {
    case CueEdit::Add: {
      // The cue goes in with empty texts; the loop after the switch fills in those given, which
      // relies on InsertCue leaving the new cue current.
      vlm::Bstr empty{std::u16string_view()};
      o->InsertCue(e.position, e.length, empty.get(), empty.get(), empty.get(), 0, 0, 0, 0);
      break;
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
      break;
  }
  // Only Add and Set get here. Texts are applied in the order given, so of two labels for one cue
  // the later stays.
  for (const auto& [field, value] : e.texts) PutText(o, field, value);
  return true;
}

// The formats whose files hold cue points that a write keeps.
bool HoldsCues(SHORT type) { return type == TYPE_WAV || type == TYPE_WMA; }

}  // namespace

int CuesCommand(const Options& o, FileFeed& files) {
  return RunInOrder(files, o.jobs, o.progress, [&](const std::string& file, size_t) {
    FileOutcome outcome("cues", file);
    FileRead read(file, o, 0, o.cueEdits.empty() ? ObjectUse::Thread : ObjectUse::Own);
    if (auto end = outcome.EndUnlessRead(read, o.cueEdits.empty() ? "" : "; nothing was written")) return *end;
    ISonometa2* obj = read.object();
    if (!o.cueEdits.empty()) {
      // Checked before any edit, so an unsuitable format is refused whatever the edits are.
      if (!HoldsCues(read.type()))
        return outcome.Fail("cue points of this format cannot be written (" + TypeName(read.type()) +
                    "); nothing was written");
      std::string error;
      for (const CueEdit& e : o.cueEdits)
        if (!ApplyEdit(obj, e, &error)) return outcome.Fail(error + "; nothing was written");
      error = WriteTags(obj, file);
      if (!error.empty()) return outcome.Fail(error);
    }
    // Taken from the same object, so after edits the listing shows the edited cues.
    FileReport report = Collect(obj, file, read.status(), std::nullopt);
    if (o.format == OutputFormat::Json)
      outcome.result.out = FormatCuesJson(report);
    else
      outcome.result.out = (files.several() ? EscapeForTerminal(file) + ":\n" : "") + FormatCuesText(report);
    return outcome.result;
  });
}

}  // namespace tool
