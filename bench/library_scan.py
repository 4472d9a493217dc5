#!/usr/bin/env python3
"""The command on a library of many files: `sonometa2 info --json -r` over a
tree of N files (hard links to a corpus of small files, 100 to a folder, ten
folders to an artist), one job and eight. For each: the time per file, the
CPU time per file, the peak memory, and the time to the first line of the
output (read from a pipe, as a consumer reads it). Each run is timed by
LAUNCHER (first_line_launcher.cpp), with no shell around the command;
medians of the rounds.

  bench/library_scan.py LAUNCHER COMMAND CORPUS_DIR WORK_DIR [FILES] [ROUNDS]

Prints the rows of a Markdown table."""

import os
import statistics
import subprocess
import sys


def make_tree(corpus, root, count):
    done = root + ".done"
    if os.path.exists(done):
        return
    sources = sorted(os.path.join(corpus, n) for n in os.listdir(corpus) if not n.startswith("."))
    sources = [s for s in sources if os.path.isfile(s)]
    subprocess.run(["rm", "-rf", root], check=True)
    for i in range(count):
        folder = os.path.join(root, "artist%03d" % (i // 1000), "album%02d" % (i // 100 % 10))
        if i % 100 == 0:
            os.makedirs(folder)
        src = sources[i % len(sources)]
        os.link(src, os.path.join(folder, "%05d-%s" % (i, os.path.basename(src))))
    open(done, "w").close()


def one_run(launcher, command, args):
    out = subprocess.run([launcher, command] + args, stdout=subprocess.PIPE, check=True).stdout.split()
    first_line, wall, cpu = (float(x) for x in out[:3])
    return wall, cpu, int(out[3]), first_line, int(out[4])


def main():
    launcher, command, corpus, work = sys.argv[1:5]
    count = int(sys.argv[5]) if len(sys.argv) > 5 else 100000
    rounds = int(sys.argv[6]) if len(sys.argv) > 6 else 3
    root = os.path.join(work, "library%d" % count)
    make_tree(corpus, root, count)
    # Every file read once before, so the page cache is warm for all rows.
    scan = lambda jobs: one_run(launcher, command, ["info", "--json", "--no-progress", "-r", "-j", str(jobs), root])
    scan(8)
    runs = {jobs: [] for jobs in (1, 8)}
    for _ in range(rounds):
        for jobs in runs:
            runs[jobs].append(scan(jobs))
    base = None
    for jobs, results in runs.items():
        wall = statistics.median(r[0] for r in results)
        cpu = statistics.median(r[1] for r in results)
        peak = statistics.median(r[2] for r in results)
        first = statistics.median(r[3] for r in results)
        lines = results[0][4]
        base = base or (wall, cpu)
        print("| %d | %d | %.1f | %.1f | %.2f | %.2f | %.1f | %.1f |" % (
            jobs, lines, wall * 1e6 / count, cpu * 1e6 / count, wall / base[0], cpu / base[1], peak / 1024.0,
            first * 1e3))


if __name__ == "__main__":
    main()
