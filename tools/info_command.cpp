// sonometa2 info: reads each file and prints every property.
#include "commands.h"
#include "file_outcome.h"
#include "file_reading.h"
#include "file_report.h"
#include "ordered_runner.h"
#include "output.h"

namespace tool {

int InfoCommand(const Options& o, FileFeed& files) {
  if (o.format == OutputFormat::Csv) Output::Get().Emit(CsvHeader(o.fields), "");
  return RunInOrder(files, o.jobs, o.progress, [&](const std::string& file, size_t index) {
    FileResult result;
    FileRead read(file, o, 0, ObjectUse::Thread);
    if (!read.object()) {
      result.createFailure = read.createFailure();
      return result;
    }
    if (read.warning()) {
      FileOutcome outcome("info", file);
      outcome.Warn(*read.warning());
      result.err = outcome.result.err;
    }
    FileReport r = Collect(read.object(), file, read.status(), read.error());
    r.tagVersion = read.tagVersion();
    switch (o.format) {
      case OutputFormat::Json: result.out = FormatJson(r, o.fields); break;
      case OutputFormat::Csv: result.out = FormatCsv(r, o.fields); break;
      case OutputFormat::Text: result.out = (index ? "\n" : "") + FormatText(r, o.fields); break;
    }
    result.exitCode = read.ok() ? 0 : 1;
    return result;
  });
}

}  // namespace tool
