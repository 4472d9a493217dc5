"""The command as a user of tagging tools meets it: the tag an MPEG file
holds, files that are not what their names say, values that do not survive a
write, any file name, the code page, the output forms and the file lists."""

import json
import os
import subprocess
import unittest

import mpeg_tags
from e2e_support import COMMAND, WRITABLE, ScratchDir, first_fixture, info_json, run


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


class AutoTagVersion(ScratchDir):
    def setUp(self):
        super().setUp()
        self.audio = mpeg_tags.audio_of(read(first_fixture(WRITABLE[2])))

    def make(self, name, v2=None, v1=None):
        return write(os.path.join(self.dir, name), mpeg_tags.tagged(self.audio, v2, v1))

    def test_info_reads_the_tag_the_file_holds(self):
        cases = [  # name, ID3v2 title, ID3v1 title, title read, tagVersion
            ("v2.mp3", "Only two", None, "Only two", 2),
            ("v1.mp3", None, "Only one", "Only one", 1),
            ("both.mp3", "From two", "From one", "From two", 2),
            ("neither.mp3", None, None, "", None),
            # Every name read as MPEG audio, in any case, is looked at for its tags.
            ("v1.MP2", None, "Only one", "Only one", 1),
            ("v1.Mp1", None, "Only one", "Only one", 1),
            ("v1.mpeg", None, "Only one", "Only one", 1),
            ("v1.mpg", None, "Only one", "Only one", 1),
        ]
        for name, v2, v1, title, version in cases:
            with self.subTest(name=name):
                code, records, err = info_json(self.make(name, v2, v1))
                self.assertEqual(code, 0, err)
                self.assertEqual(records[0]["infoTitle"], title)
                self.assertEqual(records[0]["tagVersion"], version)
        _, records, _ = info_json("--tag-version", "1", os.path.join(self.dir, "both.mp3"))
        self.assertEqual((records[0]["infoTitle"], records[0]["tagVersion"]), ("From one", 1))

    def test_set_writes_the_kind_the_file_has(self):
        cases = [  # name, ID3v2 before, ID3v1 before, ID3v2 after, ID3v1 after
            ("v2.mp3", "a", None, True, False),
            ("v1.mp3", None, "a", False, True),
            ("both.mp3", "a", "a", True, True),
            ("neither.mp3", None, None, True, False),
        ]
        for name, v2, v1, v2_after, v1_after in cases:
            with self.subTest(name=name):
                path = self.make(name, v2, v1)
                code, _, err = run("set", path, "--title", "New", "--genre", "17")
                self.assertEqual(code, 0, err)
                self.assertEqual("", err)  # keeping an ID3v1 copy in step is no loss
                data = read(path)
                self.assertEqual((mpeg_tags.has_id3v2(data), mpeg_tags.has_id3v1(data)), (v2_after, v1_after))
                for version, present in (("2", v2_after), ("1", v1_after)):
                    if present:
                        r = info_json("--tag-version", version, path)[1][0]
                        self.assertEqual(r["infoTitle"], "New", version)
                        self.assertTrue(r["infoGenre"] == 17 or r["infoGenreS"] == "Rock", r)


class TruthfulOutcomes(ScratchDir):
    CONTENTS = {
        "FLAC": b"fLaC\x00\x00\x00\x22" + b"\x10" * 34,
        "MP4/M4A": b"\x00\x00\x00\x20ftypM4A \x00\x00\x02\x00M4A isomiso2" + b"\x00" * 64,
        "Ogg Opus": b"OggS\x00\x02" + b"\x00" * 8 + b"\x01\x00\x00\x00" + b"\x00" * 8 + b"\x01\x13OpusHead\x01\x02"
                    + b"\x38\x01\x80\xbb\x00\x00\x00\x00\x00",
        "plain text": b"Just some notes, not music at all.\n" * 4,
    }

    def test_files_that_are_not_audio_of_their_type_fail_and_stay_untouched(self):
        # A FLAC stream named .flac is read as FLAC (Type 7); named .mp3 it is no MPEG audio.
        names = {"FLAC": ["a.mp3"], "MP4/M4A": ["b.m4a", "b.mp3"], "Ogg Opus": ["c.opus", "c.mp3"],
                 "plain text": ["d.mp3", "d.wav", "d.ogg"]}
        for kind, files in names.items():
            for name in files:
                with self.subTest(name=name):
                    path = write(os.path.join(self.dir, name), self.CONTENTS[kind])
                    code, records, _ = info_json(path)
                    self.assertEqual(code, 1)
                    self.assertIn(kind.split("/")[0].split(" ")[-1], records[0]["error"])
                    code, _, err = run("set", path, "--title", "X")
                    self.assertEqual(code, 1)
                    self.assertIn(path, err)
                    self.assertIn("nothing was written", err)
                    self.assertEqual(read(path), self.CONTENTS[kind])
        code, records, _ = info_json(os.path.join(self.dir, "b.m4a"))
        self.assertEqual(records[0]["error"], "unsupported format: MP4/M4A")
        code, records, _ = info_json(os.path.join(self.dir, "d.mp3"))
        self.assertEqual(records[0]["error"], "not an MPEG audio file (the content is plain text)")

    def test_cue_edits_on_a_format_without_cues_fail(self):
        # A FLAC cue sheet reads as cue points but holds tracks: it is not written either.
        sheet = write(os.path.join(self.dir, "disc.cue"),
                      b'FILE "disc.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 0\n'
                      b'  TRACK 02 AUDIO\n    INDEX 01 1000\n')
        with_sheet = self.copy(first_fixture(WRITABLE[7]), "sheet.flac")
        subprocess.run(["metaflac", "--import-cuesheet-from=" + sheet, with_sheet], check=True)
        self.assertEqual(len(json.loads(run("cues", "--json", with_sheet, check=0)[1])["cues"]), 2)
        cases = [
            (self.copy(first_fixture(WRITABLE[3])), ["--add", "100:0:x"], "Ogg"),
            (self.copy(first_fixture(WRITABLE[7])), ["--add", "100:0:x"], "FLAC"),
            (with_sheet, ["--add", "100:0:x"], "FLAC"),
            (with_sheet, ["--delete", "1"], "FLAC"),
            (with_sheet, ["--move", "2", "500"], "FLAC"),
        ]
        for path, edit, kind in cases:
            with self.subTest(path=os.path.basename(path), edit=edit):
                before = read(path)
                code, out, err = run("cues", path, *edit)
                self.assertEqual(code, 1)
                self.assertIn(path, err)
                self.assertIn("cue points of this format cannot be written", err)
                self.assertIn(kind, err)
                self.assertIn("nothing was written", err)
                self.assertEqual(out, "")
                self.assertEqual(read(path), before)


class LossyWrites(ScratchDir):
    def test_warnings_name_each_value_that_does_not_read_back(self):
        mp3 = self.copy(first_fixture(WRITABLE[2]), "lossy.mp3")
        cases = [  # file, arguments, words each warning holds
            (mp3, ["--tag-version", "1", "--title", "A title much longer than thirty bytes"], ["title", "cut to 30 characters"]),
            (mp3, ["--tag-version", "1", "--year", "123456"], ["year", "123456", "1234"]),
            (mp3, ["--tag-version", "1", "--track", "300"], ["track", "300", "44"]),
            (mp3, ["--tag-version", "1", "--artist", "Snow \u2603 man"], ["artist", "not representable"]),
        ]
        for path, args, words in cases:
            with self.subTest(args=args):
                code, _, err = run("set", path, *args)
                self.assertEqual(code, 0, err)
                self.assertIn("warning", err)
                for w in words:
                    self.assertIn(w, err)
        code, _, err = run("set", mp3, "--tag-version", "2", "--title", "A title much longer than thirty bytes")
        self.assertEqual((code, err), (0, ""))

    def test_strict_makes_them_errors_and_writes_nothing(self):
        for pattern, args in ((WRITABLE[2], ["--tag-version", "1", "--track", "300", "--title", "ok"]),
                              (WRITABLE[4], ["--title", "\u65e5\u672c"])):
            path = self.copy(first_fixture(pattern))
            before = read(path)
            code, _, err = run("set", "--strict", path, *args)
            self.assertEqual(code, 1)
            self.assertIn("nothing was written", err)
            self.assertEqual(read(path), before)
        path = self.copy(first_fixture(WRITABLE[1]), "fine.wav")
        self.assertEqual(run("set", "--strict", path, "--title", "Fine")[0], 0)
        self.assertEqual(info_json(path)[1][0]["infoTitle"], "Fine")


class AnyFileName(ScratchDir):
    def test_a_name_that_is_not_utf8_is_read_and_written(self):
        raw = os.path.join(os.fsencode(self.dir), b"caf\xe9.wav")
        with open(first_fixture(WRITABLE[1]), "rb") as src, open(raw, "wb") as dst:
            dst.write(src.read())
        name = os.fsdecode(raw)
        p = subprocess.run([COMMAND, "set", raw, "--title", "Caf\u00e9"], capture_output=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        p = subprocess.run([COMMAND, "info", "--json", raw], capture_output=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        record = json.loads(p.stdout.decode("utf-8"))  # strict UTF-8
        self.assertEqual(os.fsencode(record["file"]), raw)
        self.assertEqual(record["infoTitle"], "Caf\u00e9")
        p = subprocess.run([COMMAND, "info", raw], capture_output=True)
        self.assertIn(b"caf\\xe9.wav", p.stdout)
        self.assertTrue(name)

    def test_text_output_escapes_control_characters(self):
        path = self.copy(first_fixture(WRITABLE[3]), "esc\x1b.ogg")
        run("set", path, "--title", "\x1b[2J clear", check=0)
        code, out, _ = run("info", path)
        self.assertEqual(code, 0)
        self.assertNotIn("\x1b", out)
        self.assertIn("\\x1b[2J clear", out)
        self.assertIn("esc\\x1b.ogg", out)
        self.assertEqual(info_json(path)[1][0]["infoTitle"], "\x1b[2J clear")


class CodePage(ScratchDir):
    def test_the_code_page_decodes_files_and_ignores_the_locale(self):
        path = self.copy(first_fixture(WRITABLE[1]), "cp.wav")
        run("set", path, "--title", "\u00e9t\u00e9", check=0)  # stored as E9 74 E9 in 1252
        for env in ({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}, {"LANG": "C", "LC_ALL": "C"}):
            with self.subTest(env=env):
                p = subprocess.run([COMMAND, "info", "--json", path], capture_output=True, text=True,
                                   env=dict(os.environ, **env))
                self.assertEqual(json.loads(p.stdout)["infoTitle"], "\u00e9t\u00e9")
        _, records, _ = info_json("--codepage", "1251", path)
        self.assertEqual(records[0]["infoTitle"], "\u0439t\u0439")
        code, _, err = run("info", "--codepage", "9999", path)
        self.assertEqual(code, 2)
        self.assertIn("unknown code page", err)


class OutputAndLists(ScratchDir):
    def test_fields_and_csv(self):
        path = first_fixture(WRITABLE[1])
        code, out, _ = run("info", "--csv", "--fields", "file,Frequency,Duration", path, path)
        self.assertEqual(code, 0)
        lines = out.splitlines()
        self.assertEqual(lines[0], "file,Frequency,Duration")
        self.assertEqual(len(lines), 3)
        self.assertEqual(lines[1].split(",")[0], path)
        code, records, _ = info_json("--fields", "Type,infoTitle", path)
        self.assertEqual(list(records[0].keys()), ["Type", "infoTitle"])

    def test_file_lists_from_stdin_and_a_file(self):
        paths = [first_fixture(p) for p in (WRITABLE[1], WRITABLE[3])]
        for sep in ("\n", "\0"):
            p = subprocess.run([COMMAND, "info", "--json", "-"], input=sep.join(paths) + sep, capture_output=True,
                               text=True)
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertEqual([json.loads(l)["file"] for l in p.stdout.splitlines()], paths)
        listing = write(os.path.join(self.dir, "list"), "\n".join(paths).encode())
        code, records, _ = info_json("--files-from", listing, "-j2")
        self.assertEqual([r["file"] for r in records], paths)
        for command in (["query", "--json"], ["cues", "--json"]):
            code, out, _ = run(*command, "-j", "2", "--files-from", listing)
            self.assertEqual([json.loads(l)["file"] for l in out.splitlines()], paths, command)

    def test_version_and_usage(self):
        code, out, _ = run("--version")
        self.assertEqual(code, 0)
        self.assertTrue(out.startswith("sonometa2 "))
        code, _, err = run("info", "--tag-version", "7", "x.mp3")
        self.assertEqual(code, 2)
        self.assertIn("--tag-version", err)


if __name__ == "__main__":
    unittest.main()
