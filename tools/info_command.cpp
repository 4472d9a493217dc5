// sonometa2 info: reads each file and prints every property.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio_object.h"
#include "commands.h"
#include "file_report.h"

namespace tool {

int InfoCommand(int argc, char** argv) {
  bool json = false, fast = false, noWma = false;
  int tagVersion = 1;
  std::vector<std::string> files;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--json") {
      json = true;
    } else if (a == "--fast") {
      fast = true;
    } else if (a == "--no-wma") {
      noWma = true;
    } else if (a == "--tag-version") {
      if (i + 1 >= argc) return UsageError("info", "--tag-version needs a number");
      char* end = nullptr;
      long n = std::strtol(argv[++i], &end, 10);
      if (*end || end == argv[i]) return UsageError("info", "--tag-version needs a number");
      tagVersion = (int)n;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kInfoHelp, stdout);
      return 0;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return UsageError("info", ("unknown option " + a).c_str());
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return UsageError("info", "no file given");

  int exitCode = 0;
  for (const std::string& file : files) {
    HRESULT hr = S_OK;
    ISonometa2* obj = CreateSonometa2(&hr);
    if (!obj) {
      std::fprintf(stderr, "sonometa2: cannot create the component (0x%08X)\n", (unsigned)hr);
      return 1;
    }
    obj->put_mp3FastAnalysis(fast ? VARIANT_TRUE : VARIANT_FALSE);
    obj->put_mp3TagInfoVersion((SHORT)tagVersion);
    if (noWma) obj->put_WmaFormatEnabled(VARIANT_FALSE);
    BSTR name = MakeBstr(file);
    HRESULT status = obj->GetAudioInformation(name);
    SysFreeString(name);
    std::optional<std::string> error;
    if (FAILED(status)) error = TakeErrorDescription();
    FileReport r = Collect(obj, file, status, error);
    obj->Release();
    std::string out = json ? FormatJson(r) : FormatText(r);
    if (!json && files.size() > 1 && &file != &files.front()) std::fputs("\n", stdout);
    std::fputs(out.c_str(), stdout);
    if (status != S_OK) exitCode = 1;
  }
  return exitCode;
}

}  // namespace tool
