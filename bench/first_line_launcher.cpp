// Runs a command with its output into a pipe that this program reads (as a
// consumer of the output would), and prints on one line: seconds to the
// first line of the output, seconds in all, CPU seconds (user and system),
// the peak resident memory in KiB, and the number of lines. Forked from a
// process this small, the command's peak is its own.
//
//   first_line_launcher COMMAND [ARG...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

static double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_line_launcher COMMAND [ARG...]\n");
    return 2;
  }
  int fds[2];
  if (pipe(fds) != 0) return 1;
  const double start = Now();
  pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  close(fds[1]);
  static char buf[1 << 16];
  double firstLine = -1;
  long lines = 0;
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) continue;
    for (ssize_t i = 0; i < n; ++i)
      if (buf[i] == '\n') {
        if (firstLine < 0) firstLine = Now() - start;
        ++lines;
      }
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double all = Now() - start;
  const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
  std::printf("%.6f %.6f %.6f %ld %ld\n", firstLine, all, cpu, usage.ru_maxrss, lines);
  return 0;
}
