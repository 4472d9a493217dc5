"""Where the command and the modules look for the libraries they need: only
in fixed folders or beside themselves, never in the folder they are run from
(an empty or relative run path entry means the working directory)."""

import json
import os
import subprocess
import unittest

from e2e_support import BUILD_DIR, EXAMPLES, PREFIX, ScratchDir


def elf_files(top):
    for folder, _, names in os.walk(top):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                if f.read(4) == b"\x7fELF":
                    yield path


def run_path_entries(path):
    """The entries of the file's RUNPATH and RPATH, as readelf shows them."""
    out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
    entries = []
    for line in out.splitlines():
        if "(RUNPATH)" in line or "(RPATH)" in line:
            value = line[line.index("[") + 1:line.rindex("]")]
            entries += value.split(":")
    return entries


def fixed_or_beside_itself(entry):
    return entry.startswith("/") or entry.startswith("$ORIGIN") or entry.startswith("${ORIGIN}")


class RunPaths(ScratchDir):
    def test_no_built_or_installed_file_searches_the_working_directory(self):
        folders = [os.path.join(BUILD_DIR, "bin"), os.path.join(BUILD_DIR, "lib"), PREFIX]
        checked, wrong = [], []
        for top in folders:
            for path in elf_files(top):
                checked.append(path)
                bad = [e for e in run_path_entries(path) if not fixed_or_beside_itself(e)]
                if bad:
                    wrong.append("%s: %r" % (path, bad))
        self.assertIn(os.path.join(PREFIX, "bin", "sonometa2"), checked)
        self.assertIn(os.path.join(BUILD_DIR, "bin", "sonometa2"), checked)
        self.assertEqual(wrong, [])

    def test_a_library_lying_in_the_working_directory_is_not_loaded(self):
        # Broken stand-ins for a library that every C++ program loads and for
        # the platform library: loading either would end the process.
        for name in ("libstdc++.so.6", "libvlmplatform.so.2", "libgcc_s.so.1"):
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(b"not a library")
        demo = os.path.join(EXAMPLES, "demo.wav")
        for command in (os.path.join(PREFIX, "bin", "sonometa2"), os.path.join(BUILD_DIR, "bin", "sonometa2")):
            p = subprocess.run([command, "info", "--json", demo], capture_output=True, text=True, cwd=self.dir)
            self.assertEqual(p.returncode, 0, command + ": " + p.stderr)
            self.assertEqual(json.loads(p.stdout)["status"], "0x00000000")


if __name__ == "__main__":
    unittest.main()
