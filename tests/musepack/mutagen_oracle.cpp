/*
 * Asks a second Musepack reader, run as a Python script through the shell, what it finds in a
 * file, and parses the printed lines into a MutagenView. The first line holds the figures in the
 * order they are extracted here. Each later line is one item, with its value in hex so that line
 * breaks or binary bytes cannot disturb the parsing.
 */
#include "musepack/mutagen_oracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace mpctest {

std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // This is the wait status from pclose, where 0 means a clean exit. If popen fails, the caller's
  // status is left untouched.
  int rc = pclose(p);
  if (status) *status = rc;
  return out;
}

MutagenView ReadWithMutagen(const std::string& path) {
  // One line of figures, then one line per item in file order.
  const std::string script =
      "import sys\n"
      "from mutagen.musepack import Musepack\n"
      "f = Musepack(sys.argv[1])\n"
      "i = f.info\n"
      "print(getattr(i, 'samples', 0), i.sample_rate, i.channels, repr(i.length))\n"
      "for k, v in (f.tags or {}).items():\n"
      "    kind = 'binary' if v.kind == 1 else 'text'\n"
      "    print(k + '=' + kind + ':' + bytes(v.value if kind == 'binary' else v.value.encode('utf-8')).hex())\n";
  int status = 0;
  // The quoted PY marker keeps the shell from expanding the script. The path stands in single
  // quotes and must not contain one.
  std::string out = RunCommand("/usr/bin/python3 -c \"$(cat <<'PY'\n" + script + "PY\n)\" '" + path + "'", &status);
  EXPECT_EQ(status, 0) << out;
  MutagenView v;
  std::istringstream lines(out);
  std::string line;
  if (std::getline(lines, line)) {
    std::istringstream figures(line);
    figures >> v.samples >> v.sampleRate >> v.channels >> v.length;
  }
  while (std::getline(lines, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    v.items[line.substr(0, eq)] = line.substr(eq + 1);
    v.keyOrder += (v.keyOrder.empty() ? "" : "|") + line.substr(0, eq);
  }
  return v;
}

}  // namespace mpctest
