// sonometa2 info: reads each file and prints every property.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio_object.h"
#include "commands.h"
#include "file_list.h"
#include "file_report.h"
#include "progress_bar.h"
#include "tag_options.h"

namespace tool {
namespace {

struct InfoOptions {
  bool json = false, fast = false, noWma = false, recursive = false;
  int tagVersion = 1;
  int jobs = 1;
};

struct Outcome {
  std::string text;
  bool ok = false;
  bool done = false;
  HRESULT createFailure = S_OK;  // the component could not be created
};

// One object per file: objects are apartment-threaded, so each worker makes its own.
Outcome ReadOne(const std::string& file, const InfoOptions& opt) {
  Outcome out;
  HRESULT hr = S_OK;
  ISonometa2* obj = CreateSonometa2(&hr);
  if (!obj) {
    out.createFailure = hr;
    return out;
  }
  obj->put_mp3FastAnalysis(opt.fast ? VARIANT_TRUE : VARIANT_FALSE);
  obj->put_mp3TagInfoVersion((SHORT)opt.tagVersion);
  if (opt.noWma) obj->put_WmaFormatEnabled(VARIANT_FALSE);
  BSTR name = MakeBstr(file);
  HRESULT status = obj->GetAudioInformation(name);
  SysFreeString(name);
  std::optional<std::string> error;
  if (FAILED(status)) error = TakeErrorDescription();
  FileReport r = Collect(obj, file, status, error);
  obj->Release();
  out.text = opt.json ? FormatJson(r) : FormatText(r);
  out.ok = status == S_OK;
  return out;
}

}  // namespace

int InfoCommand(int argc, char** argv) {
  InfoOptions opt;
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--json") {
      opt.json = true;
    } else if (a == "--fast") {
      opt.fast = true;
    } else if (a == "--no-wma") {
      opt.noWma = true;
    } else if (a == "-r" || a == "--recursive") {
      opt.recursive = true;
    } else if (a == "--tag-version" || a == "--jobs" || a == "-j") {
      int n = 0;
      if (i + 1 >= argc || !ParseInt(argv[i + 1], &n)) return UsageError("info", (a + " needs a number").c_str());
      ++i;
      if (a == "--tag-version")
        opt.tagVersion = n;
      else if (n < 1)
        return UsageError("info", "--jobs needs a number of 1 or more");
      else
        opt.jobs = n;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kInfoHelp, stdout);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("info", ("unknown option " + a).c_str());
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return UsageError("info", "no file given");
  std::vector<std::string> files;
  std::string error;
  if (!ExpandFiles(args, opt.recursive, &files, &error)) return UsageError("info", error.c_str());

  std::vector<Outcome> outcomes(files.size());
  std::mutex m;
  std::condition_variable ready;
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i; (i = next.fetch_add(1)) < files.size();) {
      Outcome o = ReadOne(files[i], opt);
      std::lock_guard<std::mutex> lock(m);
      outcomes[i] = std::move(o);
      outcomes[i].done = true;
      ready.notify_all();
    }
  };
  size_t workers = std::min<size_t>((size_t)opt.jobs, files.size());
  std::vector<std::thread> pool;
  if (workers > 1)
    for (size_t i = 0; i < workers; ++i) pool.emplace_back(worker);
  else
    worker();

  // Print in input order as results arrive.
  int exitCode = 0;
  ProgressBar progress(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    std::unique_lock<std::mutex> lock(m);
    ready.wait(lock, [&] { return outcomes[i].done; });
    std::string text = std::move(outcomes[i].text);
    bool ok = outcomes[i].ok;
    HRESULT createFailure = outcomes[i].createFailure;
    lock.unlock();
    if (FAILED(createFailure)) {
      // Nothing can be read without the component; say so once.
      next = files.size();
      for (auto& t : pool) t.join();
      return ReportCreateFailure(createFailure);
    }
    if (!opt.json && i > 0) std::fputs("\n", stdout);
    std::fputs(text.c_str(), stdout);
    if (!ok) exitCode = 1;
    progress.Advance(i + 1);
  }
  for (auto& t : pool) t.join();
  return exitCode;
}

}  // namespace tool
