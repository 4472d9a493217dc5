// sonometa2 query: the answers of every type query for each file; and
// sonometa2 genre: the names of genre numbers.
#include <cstdio>
#include <string>

#include "audio_object.h"
#include "commands.h"
#include "json_writer.h"
#include "ordered_runner.h"
#include "text_escape.h"

namespace tool {

// The callback runs once for each file and returns its whole record as text, leaving the printing
// and its order to RunInOrder. A failed query does not end the record: the remaining queries still
// run, and the file gets exit status 1.
int QueryCommand(const Options& o, FileFeed& files) {
  static const struct {
    const char* name;
    HRESULT (ISonometa2::*query)(BSTR, VARIANT_BOOL*);
  } kQueries[] = {
      {"IsWAVFile", &ISonometa2::IsWAVFile},     {"IsMP3File", &ISonometa2::IsMP3File},
      {"IsMP2File", &ISonometa2::IsMP2File},     {"IsMPCFile", &ISonometa2::IsMPCFile},
      {"IsAVIFile", &ISonometa2::IsAVIFile},     {"IsWMAFile", &ISonometa2::IsWMAFile},
      {"IsOggVorbisFile", &ISonometa2::IsOggVorbisFile}, {"IsInfoSupported", &ISonometa2::IsInfoSupported},
      {"IsAudioFile", &ISonometa2::IsAudioFile},
  };
  const bool json = o.format == OutputFormat::Json;
  return RunInOrder(files, o.jobs, o.progress, [&](const std::string& file, size_t index) {
    FileResult r;
    // Without an object the result carries only createFailure, which tells the runner to stop.
    ISonometa2* obj = ThreadSonometa2(&r.createFailure);
    if (!obj) return r;
    if (o.noWma) obj->put_WmaFormatEnabled(VARIANT_FALSE);
    vlm::Bstr name = MakeNameBstr(file);
    std::string out = json ? "{\"file\":" + JsonString(file) : "file:            " + EscapeForTerminal(file) + "\n";
    std::optional<std::string> error;
    for (const auto& q : kQueries) {
      // Starts as false, so a query that fails without setting it prints as false.
      VARIANT_BOOL answer = VARIANT_FALSE;
      HRESULT status = (obj->*q.query)(name.get(), &answer);
      // Only the first failure is kept, and its description is taken before the next query runs.
      if (FAILED(status) && !error) error = TakeErrorDescription().value_or("failed");
      std::string value = answer ? "true" : "false";
      if (json) {
        out += ",\"" + std::string(q.name) + "\":" + value;
      } else {
        std::string label = std::string(q.name) + ":";
        // Pads the label to the 17 columns that the file and Type lines use: "IsWAVFile:" has 10
        // characters and gets 7 spaces, while "IsOggVorbisFile:" has 16 and keeps one.
        label.resize(17, ' ');
        out += label + value + "\n";
      }
    }
    SHORT type = 0;
    obj->get_Type(&type);
    if (json)
      out += ",\"Type\":" + std::to_string(type) + ",\"error\":" + JsonStringOrNull(error) + "}\n";
    else
      out += "Type:            " + std::to_string(type) + "\n" + (error ? "error:           " + *error + "\n" : "");
    // Text records are separated by a blank line, so the first, index 0, has none before it; JSON
    // records are one object per line.
    r.out = (!json && index ? "\n" : "") + out;
    if (error) {
      r.err = "sonometa2 query: " + EscapeForTerminal(file) + ": " + *error + "\n";
      r.exitCode = 1;
    }
    return r;
  });
}

int GenreCommand(const Options& o) {
  HRESULT hr = S_OK;
  vlm::ComPtr<ISonometa2> obj = CreateSonometa2(&hr);
  if (!obj) return ReportCreateFailure(hr);
  // A name that cannot be had becomes an empty string, so the number still gets its line.
  auto name = [&](int n) {
    vlm::Bstr s;
    obj->GenreToString((SHORT)n, s.out());
    return Utf8Of(s).value_or("");
  };
  if (o.genre) {
    std::printf("%s\n", name(*o.genre).c_str());
  } else {
    // With no number given, lists genres 0 to 147.
    for (int i = 0; i < 148; ++i) std::printf("%3d %s\n", i, name(i).c_str());
  }
  return 0;
}

}  // namespace tool
