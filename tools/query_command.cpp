// sonometa2 query: the answers of every type query for each file.
#include <cstdio>
#include <string>
#include <vector>

#include "audio_object.h"
#include "commands.h"
#include "json_writer.h"
#include "tag_options.h"

namespace tool {

int QueryCommand(int argc, char** argv) {
  bool json = false, noWma = false;
  std::vector<std::string> files;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kQueryHelp, stdout);
      return 0;
    } else if (a == "--json") {
      json = true;
    } else if (a == "--no-wma") {
      noWma = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("query", ("unknown option " + a).c_str());
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return UsageError("query", "no file given");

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
  int exitCode = 0;
  for (const std::string& file : files) {
    HRESULT hr = S_OK;
    ISonometa2* obj = CreateSonometa2(&hr);
    if (!obj) return ReportCreateFailure(hr);
    if (noWma) obj->put_WmaFormatEnabled(VARIANT_FALSE);
    BSTR name = MakeBstr(file);
    std::string out = json ? "{\"file\":" + JsonString(file) : "file:            " + file + "\n";
    std::optional<std::string> error;
    for (const auto& q : kQueries) {
      VARIANT_BOOL answer = VARIANT_FALSE;
      HRESULT status = (obj->*q.query)(name, &answer);
      if (FAILED(status) && !error) error = TakeErrorDescription().value_or("failed");
      std::string value = answer ? "true" : "false";
      if (json) {
        out += ",\"" + std::string(q.name) + "\":" + value;
      } else {
        std::string label = std::string(q.name) + ":";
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
    if (!json && &file != &files.front()) std::fputs("\n", stdout);
    std::fputs(out.c_str(), stdout);
    if (error) {
      std::fprintf(stderr, "sonometa2 query: %s: %s\n", file.c_str(), error->c_str());
      exitCode = 1;
    }
    SysFreeString(name);
    obj->Release();
  }
  return exitCode;
}

int GenreCommand(int argc, char** argv) {
  if (argc > 0 && (std::string(argv[0]) == "--help" || std::string(argv[0]) == "-h")) {
    std::fputs(kGenreHelp, stdout);
    return 0;
  }
  if (argc > 1) return UsageError("genre", "give at most one genre number");
  int number = 0;
  if (argc == 1 && !ParseInt(argv[0], &number)) return UsageError("genre", "the genre is a number");
  HRESULT hr = S_OK;
  ISonometa2* obj = CreateSonometa2(&hr);
  if (!obj) return ReportCreateFailure(hr);
  auto name = [&](int n) {
    BSTR s = nullptr;
    obj->GenreToString((SHORT)n, &s);
    return TakeUtf8(s).value_or("");
  };
  if (argc == 1) {
    std::printf("%s\n", name(number < -32768 || number > 32767 ? 12 : number).c_str());
  } else {
    for (int i = 0; i < 148; ++i) std::printf("%3d %s\n", i, name(i).c_str());
  }
  obj->Release();
  return 0;
}

}  // namespace tool
