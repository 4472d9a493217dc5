"""A library scan streams: the files below a folder and those of a list are
read while the walk and the list go on, not after them; output gathered for
a pipe is written in blocks and ends with whole records on an interrupt."""

import json
import os
import signal
import subprocess
import unittest

from e2e_support import COMMAND, WRITABLE, ScratchDir, first_fixture

# More records than the pipe, the gathered block and the workers' window
# hold together: a command whose reader stops reading waits long before it
# reaches the last of them.
MANY = 6000


class LibraryScan(ScratchDir):
    def links(self, folder, count, stem="f"):
        source = first_fixture(WRITABLE[1])
        os.makedirs(folder, exist_ok=True)
        names = []
        for i in range(count):
            names.append(os.path.join(folder, "%s%05d.wav" % (stem, i)))
            os.link(source, names[-1])
        return names

    def test_the_walk_lists_a_folder_only_when_it_gets_there(self):
        tree = os.path.join(self.dir, "tree")
        expected = self.links(os.path.join(tree, "a"), MANY)
        os.mkdir(os.path.join(tree, "zzz"))
        source = expected[0]
        for jobs in ("1", "4"):
            with self.subTest(jobs=jobs):
                p = subprocess.Popen([COMMAND, "info", "--json", "-r", "-j", jobs, tree], stdout=subprocess.PIPE)
                first = p.stdout.readline()
                self.assertEqual(json.loads(first)["file"], expected[0])
                # The first record is out and the walk has not reached the
                # last folder: a file put there now is read too.
                late = os.path.join(tree, "zzz", "late%s.wav" % jobs)
                os.link(source, late)
                expected.append(late)
                rest = p.stdout.read()
                self.assertEqual(p.wait(timeout=60), 0)
                self.assertEqual([json.loads(line)["file"] for line in (first + rest).splitlines()], expected)

    def test_a_list_is_read_as_it_comes(self):
        # Long names: a list by lines is known for one once it is longer than
        # a name can be, or at its end.
        names = self.links(os.path.join(self.dir, "list"), 120, "a-long-name-" + "x" * 40 + "-")
        for separator, jobs in ((b"\0", "1"), (b"\n", "1"), (b"\0", "4"), (b"\n", "4")):
            with self.subTest(separator=separator, jobs=jobs):
                p = subprocess.Popen([COMMAND, "info", "--json", "-j", jobs, "-"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE)
                given = 110 if separator == b"\n" else 2
                p.stdin.write(b"".join(os.fsencode(n) + separator for n in names[:given]))
                p.stdin.flush()
                # Read while the list is still open: the record comes before its end.
                first = p.stdout.readline()
                self.assertEqual(json.loads(first)["file"], names[0])
                p.stdin.write(b"".join(os.fsencode(n) + separator for n in names[given:]))
                p.stdin.close()
                rest = p.stdout.read()
                self.assertEqual(p.wait(timeout=60), 0)
                self.assertEqual([json.loads(line)["file"] for line in (first + rest).splitlines()], names)

    def test_records_gathered_for_a_pipe_stay_whole_on_an_interrupt(self):
        folder = os.path.join(self.dir, "many")
        names = self.links(folder, MANY)
        for sig, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
            for jobs in ("1", "4"):
                with self.subTest(signal=sig, jobs=jobs):
                    p = subprocess.Popen([COMMAND, "info", "--json", "-r", "-j", jobs, folder],
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                    first = p.stdout.readline()
                    p.send_signal(sig)
                    rest = p.stdout.read()
                    self.assertEqual(p.wait(timeout=30), status)
                    out = first + rest
                    self.assertTrue(out.endswith(b"\n"))
                    files = [json.loads(line)["file"] for line in out.splitlines()]
                    self.assertLess(len(files), MANY)
                    self.assertEqual(files, names[:len(files)])


if __name__ == "__main__":
    unittest.main()
