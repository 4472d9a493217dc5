"""A C++ host built against the installed headers with pkg-config."""

import os
import subprocess
import unittest

from e2e_support import EXAMPLES, PREFIX, ScratchDir


class ExampleHost(ScratchDir):
    def test_builds_and_reads_the_example(self):
        env = dict(os.environ)
        pcdirs = [os.path.join(PREFIX, d, "pkgconfig") for d in ("lib", "lib64")]
        env["PKG_CONFIG_PATH"] = ":".join(pcdirs)
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "vlmsonometa2"], capture_output=True,
                               text=True, env=env, check=True).stdout.split()
        exe = os.path.join(self.dir, "host")
        subprocess.run(["c++", os.path.join(EXAMPLES, "host.cpp"), *flags, "-o", exe], check=True, env=env)
        p = subprocess.run([exe, os.path.join(EXAMPLES, "demo.wav")], capture_output=True, text=True, env=env)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertTrue(p.stdout.startswith("status 0x00000000"), p.stdout)


if __name__ == "__main__":
    unittest.main()
