"""The progress bar under a pseudo-terminal: on standard error only when it
is a terminal, cleared on an interrupt, and every printed line whole."""

import json
import os
import pty
import select
import signal
import subprocess
import threading
import time
import unittest

from e2e_support import COMMAND, WRITABLE, ScratchDir, first_fixture

CLEAR = b"\r\x1b[K"


def read_until_the_bar(master, while_waiting=lambda: None):
    """What the terminal shows until the bar gives its rate (60 s at most)."""
    seen = b""
    deadline = time.time() + 60
    while b"files/s" not in seen and time.time() < deadline:
        if select.select([master], [], [], 1)[0]:
            seen += os.read(master, 4096)
        while_waiting()
    return seen


def read_the_rest(master, wait):
    """What the terminal shows until it is quiet for `wait` seconds; closes it."""
    seen = b""
    while select.select([master], [], [], wait)[0]:
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    os.close(master)
    return seen


# Enough files for the run to outlast the bar's first 0.3 s by far.
MANY = 100000


class Progress(ScratchDir):
    def many_files(self, count):
        # Links to a few copies: a file takes only so many links.
        sources = [self.copy(first_fixture(WRITABLE[1]), "source%d.wav" % n) for n in range(count // 50000 + 1)]
        folder = os.path.join(self.dir, "many")
        os.mkdir(folder)
        for i in range(count):
            os.link(sources[i % len(sources)], os.path.join(folder, "f%06d.wav" % i))
        return folder

    def test_no_bar_when_standard_error_is_not_a_terminal(self):
        folder = self.many_files(400)
        p = subprocess.run([COMMAND, "info", "--json", "-r", folder], capture_output=True)
        self.assertEqual(p.returncode, 0)
        self.assertEqual(p.stderr, b"")
        self.assertEqual(len(p.stdout.splitlines()), 400)

    def test_the_bar_is_cleared_on_an_interrupt_and_lines_stay_whole(self):
        folder = self.many_files(MANY)
        for sig, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
            with self.subTest(signal=sig):
                self.interrupt(folder, sig, status)

    def interrupt(self, folder, sig, status):
        master, slave = pty.openpty()
        p = subprocess.Popen([COMMAND, "info", "--json", "-r", folder], stdout=subprocess.PIPE, stderr=slave,
                             stdin=subprocess.DEVNULL)
        os.close(slave)
        out_chunks = []
        reader = threading.Thread(target=lambda: out_chunks.append(p.stdout.read()))
        reader.start()
        seen = read_until_the_bar(master)
        self.assertIn(b"files/s", seen)
        self.assertIn(b"ETA", seen)
        p.send_signal(sig)
        code = p.wait(timeout=30)
        reader.join()
        out = out_chunks[0]
        seen += read_the_rest(master, 0.5)
        self.assertEqual(code, status)
        self.assertTrue(seen.endswith(CLEAR), seen[-80:])
        lines = out.splitlines()
        self.assertTrue(out.endswith(b"\n"))
        self.assertGreater(len(lines), 0)
        self.assertLess(len(lines), MANY)
        for line in lines:
            json.loads(line)
        self.assertNotIn(b"files/s", out)

    def test_a_reader_that_goes_away_ends_the_run_with_the_bar_cleared(self):
        folder = self.many_files(MANY)
        master, slave = pty.openpty()
        p = subprocess.Popen([COMMAND, "info", "--json", "-r", folder], stdout=subprocess.PIPE, stderr=slave)
        os.close(slave)
        seen = read_until_the_bar(master, lambda: p.stdout.read(4096))
        p.stdout.close()
        code = p.wait(timeout=30)
        seen += read_the_rest(master, 0.5)
        self.assertEqual(code, 141)
        self.assertIn(b"files/s", seen)
        self.assertTrue(seen.endswith(CLEAR), seen[-80:])

    def test_quiet_turns_it_off(self):
        folder = self.many_files(2000)
        for flag in ("-q", "--no-progress"):
            master, slave = pty.openpty()
            p = subprocess.run([COMMAND, flag, "info", "--json", "-r", folder], stdout=subprocess.DEVNULL,
                               stderr=slave)
            os.close(slave)
            seen = read_the_rest(master, 0.2)
            self.assertEqual(p.returncode, 0)
            self.assertEqual(seen, b"", flag)


if __name__ == "__main__":
    unittest.main()
