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

    def test_says_where_each_reader_gives_up_or_falls_back(self):
        def cut(fraction):
            return lambda data: data[: int(len(data) * fraction)]

        def riff_size_short_by(n):
            def change(data):
                data = bytearray(data)
                data[4:8] = (len(data) - 8 - n).to_bytes(4, "little")
                return bytes(data)
            return change

        junk = bytes(range(256)) * 12
        cases = [
            ("flac/tagged.flac", "cut.flac", lambda data: data[:200], "flac: the metadata blocks do not end"),
            ("flac/tagged.flac", "junk.flac", lambda data: junk, "flac: no \"fLaC\" marker"),
            ("opus/tagged.opus", "cut.opus", lambda data: data[:47], "opus: no whole OpusTags packet"),
            ("ogg/chained.ogg", "cut.ogg", cut(0.5), "vorbis: link 2 at"),
            ("ogg/chained.ogg", "junk.ogg", lambda data: junk, "not read as Ogg Vorbis"),
            ("wave/alaw_sox.wav", "short.wav", riff_size_short_by(10), "reaches past the RIFF chunk's end"),
            ("wave/alaw_sox.wav", "junk.wav", lambda data: junk, "wave: no RIFF chunk of form WAVE"),
            ("flac/tagged.flac", "junk.mp3", lambda data: junk, "mpeg: no two frame headers"),
            ("flac/tagged.flac", "junk.mpc", lambda data: junk, "musepack: no SV7 or SV8 stream header"),
            ("flac/tagged.flac", "junk.avi", lambda data: junk, "avi: no audio stream"),
        ]
        for fixture, name, change, expected in cases:
            with self.subTest(file=name, expected=expected):
                with open(os.path.join(FIXTURES, fixture), "rb") as f:
                    data = change(f.read())
                path = os.path.join(self.dir, name)
                with open(path, "wb") as f:
                    f.write(data)
                _, out, err = run_traced("info", "--json", path)
                self.assertIn(expected, err)
                _, plain, _ = run_traced("info", "--json", path, trace="0")
                self.assertEqual(out, plain)

    def test_is_silent_when_off(self):
        _, _, err = run_traced("info", first_fixture(WRITABLE[1]), trace="0")
        self.assertNotIn("vlm: ", err)


if __name__ == "__main__":
    unittest.main()
