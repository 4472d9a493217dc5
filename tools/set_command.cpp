// sonometa2 set: reads each file, puts the tags given, writes them back, and
// reads the file again to warn about every value that did not survive.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "commands.h"
#include "content_kind.h"
#include "file_outcome.h"
#include "file_reading.h"
#include "ordered_runner.h"
#include "write_result.h"

namespace tool {
namespace {

// Only the tags are needed before a write: no MPEG frame walk.
Options ForWriting(Options o) {
  o.fast = true;
  return o;
}

struct Written {
  std::string error;                // the write failed: why
  std::vector<std::string> losses;  // what does not read back as given
};

// Puts the edits into a file read with the tag version, writes it, and
// judges what the same tag reads back.
Written WriteAndJudge(const std::string& file, const Options& o, FileRead& read, int version) {
  Written w;
  if (FAILED(o.edits.Apply(read.object()))) {
    w.error = "the values cannot be put into the component";
    return w;
  }
  w.error = WriteTags(read.object(), file);
  if (!w.error.empty()) return w;
  FileRead back(file, o, version);
  if (!back.ok()) {
    w.error = "cannot be read back: " + back.error().value_or("");
    return w;
  }
  w.losses = o.edits.Losses(back.object());
  return w;
}

// --strict: the same write into a copy first, so that a lossy value leaves
// the file untouched.
Written TrialOnCopy(const std::string& file, const Options& o, int version) {
  namespace fs = std::filesystem;
  Written w;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sonometa2-strict-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    w.error = "--strict cannot make a scratch folder for the trial write";
    return w;
  }
  std::string copy = pattern + "/" + fs::path(file).filename().string();
  std::error_code ec;
  if (!fs::copy_file(file, copy, ec)) {
    w.error = "--strict cannot copy the file for the trial write: " + ec.message();
  } else {
    FileRead trial(copy, o, version);
    if (trial.ok())
      w = WriteAndJudge(copy, o, trial, version);
    else
      w.error = trial.error().value_or("cannot be read");
  }
  fs::remove_all(pattern, ec);
  return w;
}

}  // namespace

int SetCommand(const Options& given, FileFeed& files) {
  const Options o = ForWriting(given);
  return RunInOrder(files, o.jobs, o.progress, [&](const std::string& file, size_t) {
    FileOutcome outcome("set", file);
    FileRead read(file, o);
    if (auto end = outcome.EndUnlessRead(read, "; nothing was written")) return *end;
    if (read.type() == TYPE_AVI) return outcome.Fail("tags of AVI files cannot be written");
    const int version = read.versionUsed();
    // An ID3v1 tag beside the ID3v2 one is kept in step.
    const bool alsoId3v1 =
        read.type() == TYPE_MPEG && o.tagVersion == TagVersion::Auto && version == 2 && MpegTagsIn(file).id3v1;

    if (o.strict) {
      Written trial = TrialOnCopy(file, o, version);
      if (!trial.error.empty()) return outcome.Fail(trial.error + "; nothing was written");
      if (!trial.losses.empty()) {
        for (const std::string& loss : trial.losses) outcome.Fail("error: " + loss);
        return outcome.Fail("nothing was written (--strict)");
      }
    }
    Written w = WriteAndJudge(file, o, read, version);
    if (!w.error.empty()) return outcome.Fail(w.error);
    if (alsoId3v1) {
      FileRead v1(file, o, 1);
      std::string error = v1.ok() ? "" : v1.error().value_or("cannot be read");
      if (error.empty()) error = FAILED(o.edits.Apply(v1.object())) ? "out of memory" : WriteTags(v1.object(), file);
      if (!error.empty()) outcome.Fail("the ID3v1 copy: " + error);
    }
    for (const std::string& loss : w.losses) outcome.Warn(loss);
    return outcome.result;
  });
}

}  // namespace tool
