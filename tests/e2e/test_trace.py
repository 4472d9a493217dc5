"""The diagnostic trace: VLM_TRACE=1 says on standard error which reader
ran on a file and what it found, and leaves standard output as it was."""

import os
import subprocess
import unittest

from e2e_support import COMMAND, FIXTURES, WRITABLE, ScratchDir, first_fixture


def run_traced(*args, trace="1"):
    env = dict(os.environ, VLM_TRACE=trace)
    p = subprocess.run([COMMAND, *args], capture_output=True, text=True, timeout=60, env=env)
    return p.returncode, p.stdout, p.stderr


class Trace(ScratchDir):
    def test_names_the_reader_and_what_it_found(self):
        for pattern in WRITABLE.values():
            path = first_fixture(pattern)
            with self.subTest(fixture=path):
                code, out, err = run_traced("info", path)
                self.assertEqual(code, 0, err)
                lines = [l for l in err.splitlines() if l.startswith("vlm: ")]
                self.assertTrue(any("by its extension" in l for l in lines), err)
                self.assertTrue(any("Type " in l for l in lines), err)
                _, plain, _ = run_traced("info", path, trace="0")
                self.assertEqual(out, plain)

    def test_says_how_a_write_ended(self):
        path = self.copy(first_fixture(WRITABLE[1]))
        code, _, err = run_traced("set", path, "--title", "Traced")
        self.assertEqual(code, 0, err)
        self.assertIn("write %s: done" % path, err)

    def test_trace_option_turns_it_on_for_the_run(self):
        path = first_fixture(WRITABLE[1])
        code, out, err = run_traced("info", "--trace", path, trace="0")
        self.assertEqual(code, 0, err)
        self.assertIn("vlm: read %s:" % path, err)
        _, plain, _ = run_traced("info", path, trace="0")
        self.assertEqual(out, plain)

    def test_names_a_musepack_stream_header_whose_crc_does_not_match(self):
        with open(os.path.join(FIXTURES, "musepack", "sv8_mono48k.mpc"), "rb") as f:
            data = bytearray(f.read())
        # "MPCK", then the stream header packet: "SH", a one-byte size, the CRC.
        self.assertEqual(data[4:6], b"SH")
        sound = self.copy(os.path.join(FIXTURES, "musepack", "sv8_mono48k.mpc"))
        _, _, err = run_traced("info", "--trace", sound, trace="0")
        self.assertNotIn("CRC", err)
        data[7] ^= 0x01
        with open(sound, "wb") as f:
            f.write(data)
        code, out, err = run_traced("info", "--trace", sound, trace="0")
        self.assertEqual(code, 0, err)
        self.assertIn("CRC does not match", err)
        self.assertIn("SV-8", out)

    def test_is_silent_when_off(self):
        _, _, err = run_traced("info", first_fixture(WRITABLE[1]), trace="0")
        self.assertNotIn("vlm: ", err)


if __name__ == "__main__":
    unittest.main()
