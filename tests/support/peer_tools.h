// Other programs as test oracles and fixture makers: a shell command's
// output, and what mutagen and ffprobe report of a file.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vlmtest {

// Single quotes for the shell.
inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A writer's command line with every "D/" standing for the directory `dir`.
inline std::string InDir(std::string command, const std::string& dir) {
  for (size_t at = 0; (at = command.find("D/", at)) != std::string::npos; at += dir.size())
    command.replace(at, 2, dir);
  return command;
}

// The command's standard output; status is its exit status (-1 if it could not run).
inline std::string Output(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) {
    if (status) *status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  int rc = ::pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Runs a command that makes a fixture; a failure fails the test.
inline void Make(const std::string& command) {
  int status = 0;
  std::string out = Output(command + " 2>&1", &status);
  ASSERT_EQ(status, 0) << command << "\n" << out;
}

// "key=value" lines as a map; a key seen twice keeps its values joined by '\n'.
inline std::map<std::string, std::string> KeyValues(const std::string& text) {
  std::map<std::string, std::string> m;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    size_t eq = line.find('=');
    if (eq != std::string::npos) {
      std::string& v = m[line.substr(0, eq)];
      v += (v.empty() ? "" : "\n") + line.substr(eq + 1);
    }
    at = end + 1;
  }
  return m;
}

// ffprobe's entries of the first audio stream, its tags (where Ogg files
// have them) and the format's tags ("stream.sample_rate", "stream.tag:title",
// "format.tag:title" ...).
inline std::map<std::string, std::string> Ffprobe(const std::string& path) {
  std::map<std::string, std::string> all;
  for (const char* section : {"stream", "format"}) {
    std::string entries = std::string(section) == "stream"
                              ? "stream=sample_rate,channels,duration_ts,bits_per_raw_sample:stream_tags"
                              : "format_tags";
    std::string out = Output("ffprobe -v error -select_streams a:0 -of default=noprint_wrappers=1 -show_entries " +
                             entries + " " + Quote(path));
    // Tag keys in lower case: ffprobe shows them in the file's spelling.
    for (auto& [k, v] : KeyValues(out)) {
      std::string key = std::string(section) + "." + k;
      if (key.find(".TAG:") != std::string::npos)
        for (char& c : key) c = (char)std::tolower((unsigned char)c);
      all[key] = v;
    }
  }
  return all;
}

// A python expression over mutagen's view of the file, printed as lines; the
// system python, which has mutagen.
inline std::string Mutagen(const std::string& path, const std::string& script) {
  std::string program = "import mutagen, sys\nf = mutagen.File(sys.argv[1])\n" + script;
  return Output("/usr/bin/python3 -c " + Quote(program) + " " + Quote(path));
}

// mutagen's tags as "key=value" lines, keys in lower case, every value.
inline std::map<std::string, std::string> MutagenTags(const std::string& path) {
  return KeyValues(Mutagen(path, "for k, v in f.tags:\n    print(k.lower() + '=' + v)\n"));
}

}  // namespace vlmtest
