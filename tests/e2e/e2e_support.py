"""What the end-to-end tests share: the installed command, fixtures of every
type, and scratch copies of them."""

import glob
import json
import os
import shutil
import subprocess
import tempfile
import unittest

PREFIX = os.environ["VLM_E2E_PREFIX"]
COMMAND = os.path.join(PREFIX, "bin", "sonometa2")
FIXTURES = os.environ["VLM_FIXTURES"]
EXAMPLES = os.environ["VLM_EXAMPLES"]
BUILD_DIR = os.environ["VLM_BUILD_DIR"]


def python_path(prefix):
    """Where the installation put the Python client (it says so in a file)."""
    with open(os.path.join(prefix, "share", "vlmsonometa2", "python-path")) as f:
        return f.read().strip()

# Type code and a glob of the fixtures of each type with a writer.
WRITABLE = {
    1: "wave/*.wav",
    2: "mpeg/*.mp3",
    3: "ogg/*.ogg",
    4: "musepack/*.mpc",
    6: "wmameta/*.wma",
    7: "flac/*.flac",
    8: "opus/*.opus",
}
READ_ONLY = {5: "avi/*.avi"}


def fixtures(pattern):
    return sorted(glob.glob(os.path.join(FIXTURES, pattern)))


def first_fixture(pattern):
    found = fixtures(pattern)
    if not found:
        raise unittest.SkipTest("no fixture " + pattern)
    return found[0]


def run(*args, check=None):
    """Runs the installed command; returns (exit code, stdout, stderr)."""
    p = subprocess.run([COMMAND, *args], capture_output=True, text=True, timeout=300)
    if check is not None and p.returncode != check:
        raise AssertionError("sonometa2 %s exited %d: %s" % (" ".join(args), p.returncode, p.stderr))
    return p.returncode, p.stdout, p.stderr


def info_json(*args):
    code, out, err = run("info", "--json", *args)
    return code, [json.loads(line) for line in out.splitlines()], err


class ScratchDir(unittest.TestCase):
    """A test with a temporary directory for copies of fixtures."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vlm-e2e-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def copy(self, path, name=None):
        dest = os.path.join(self.dir, name or os.path.basename(path))
        shutil.copyfile(path, dest)
        return dest
