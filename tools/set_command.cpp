// sonometa2 set: reads each file, puts the tags given, writes them back.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio_object.h"
#include "commands.h"
#include "tag_options.h"

namespace tool {
namespace {

struct FileStamp {
  bool ok = false;
  struct stat st {};
  bool operator==(const FileStamp& o) const {
    return ok == o.ok && st.st_ino == o.st.st_ino && st.st_size == o.st.st_size &&
           st.st_mtim.tv_sec == o.st.st_mtim.tv_sec && st.st_mtim.tv_nsec == o.st.st_mtim.tv_nsec;
  }
};

FileStamp Stamp(const std::string& path) {
  FileStamp s;
  s.ok = ::stat(path.c_str(), &s.st) == 0;
  return s;
}

bool HasWriter(SHORT type) { return type != TYPE_NONE && type != TYPE_AVI; }

}  // namespace

int SetCommand(int argc, char** argv) {
  TagEdits edits;
  int tagVersion = 1;
  std::vector<std::string> files;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintSetHelp();
      return 0;
    }
    if (a == "--clear") {
      edits.clear = true;
      continue;
    }
    if (a == "--tag-version") {
      if (i + 1 >= argc || !ParseInt(argv[i + 1], &tagVersion)) return UsageError("set", "--tag-version needs a number");
      ++i;
      continue;
    }
    if (a.rfind("--", 0) == 0) {
      std::string error;
      int used = edits.Parse(a, i + 1 < argc ? argv[i + 1] : nullptr, &error);
      if (used < 0) return UsageError("set", error.c_str());
      i += used;
      continue;
    }
    files.push_back(a);
  }
  if (files.empty()) return UsageError("set", "no file given");
  if (edits.empty()) return UsageError("set", "nothing to set (give --title, --artist, ... or --clear)");

  int exitCode = 0;
  for (const std::string& file : files) {
    HRESULT hr = S_OK;
    ISonometa2* obj = CreateSonometa2(&hr);
    if (!obj) return ReportCreateFailure(hr);
    obj->put_mp3TagInfoVersion((SHORT)tagVersion);
    // Only the tags are needed before a write: skip the MPEG frame walk.
    obj->put_mp3FastAnalysis(VARIANT_TRUE);
    BSTR name = MakeBstr(file);
    HRESULT status = obj->GetAudioInformation(name);
    SHORT type = TYPE_NONE;
    obj->get_Type(&type);
    if (FAILED(status)) {
      std::fprintf(stderr, "sonometa2 set: %s: %s\n", file.c_str(),
                   TakeErrorDescription().value_or("cannot be read").c_str());
      exitCode = 1;
    } else if (!HasWriter(type)) {
      std::fprintf(stderr, "sonometa2 set: %s: tags of this file type cannot be written\n", file.c_str());
      exitCode = 1;
    } else if (!edits.Apply(obj)) {
      std::fprintf(stderr, "sonometa2 set: out of memory\n");
      exitCode = 1;
    } else {
      // The component reports nothing from a write; a file left untouched
      // tells that the write failed (writers leave the original as it was).
      FileStamp before = Stamp(file);
      obj->SetAudioInformation(name);
      if (Stamp(file) == before) {
        std::fprintf(stderr, "sonometa2 set: %s: the tags could not be written\n", file.c_str());
        exitCode = 1;
      }
    }
    SysFreeString(name);
    obj->Release();
  }
  return exitCode;
}

}  // namespace tool
