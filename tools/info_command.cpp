// sonometa2 info: reads each file and prints every property.
#include "commands.h"
#include "file_outcome.h"
#include "file_reading.h"
#include "file_report.h"
#include "ordered_runner.h"
#include "output.h"

namespace tool {

int InfoCommand(const Options& o, FileFeed& files) {
  // Emitted before any file is handed to a worker, so the header precedes every record.
  if (o.format == OutputFormat::Csv) Output::Get().Emit(CsvHeader(o.fields), "");
  return RunInOrder(files, o.jobs, o.progress, [&](const std::string& file, size_t index) {
    FileResult result;
    FileRead read(file, o, 0, ObjectUse::Thread);
    if (!read.object()) {
      // This is not counted as one file's failure: the printer reports it and stops the whole run,
      // which then returns 1.
      result.createFailure = read.createFailure();
      return result;
    }
    // A failed file says why on standard error too, beside its record.
    FileOutcome outcome("info", file);
    if (read.warning()) outcome.Warn(*read.warning());
    if (!read.ok()) outcome.Fail(read.error().value_or("cannot be read"));
    result.err = outcome.result.err;
    FileReport r = Collect(read.object(), file, read.status(), read.error());
    r.tagVersion = read.tagVersion();
    switch (o.format) {
      case OutputFormat::Json: result.out = FormatJson(r, o.fields); break;
      case OutputFormat::Csv: result.out = FormatCsv(r, o.fields); break;
      // The blank line goes before every record but the first. It depends on the file's place in
      // the list, not on what was printed, so it is right when several workers format records at
      // once.
      case OutputFormat::Text: result.out = (index ? "\n" : "") + FormatText(r, o.fields); break;
    }
    result.exitCode = outcome.result.exitCode;
    return result;
  });
}

}  // namespace tool
