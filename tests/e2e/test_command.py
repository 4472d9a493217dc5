"""The installed sonometa2 command on real fixtures of every type."""

import csv
import io
import json
import os
import re
import unittest

from e2e_support import READ_ONLY, WRITABLE, ScratchDir, first_fixture, fixtures, info_json, run

KEYS = ["file", "status", "error", "tagVersion", "Type", "Frequency", "Bitrate", "Duration", "Size", "Samples", "Channels",
        "BitsPerSample", "FormatTag", "FormatString", "infoAlbum", "infoArtist", "infoComments", "infoCopyright",
        "infoGenre", "infoTitle", "infoYear", "infoURL", "infoTrack", "infoEncodedBy", "infoComposer",
        "infoGenreS", "infoOriginalArtist", "cues", "tags", "pictures"]
# The keys that are views of the fields, and the text of the field each shows.
FIELD_KEYS = {"TITLE": "infoTitle", "ARTIST": "infoArtist", "ALBUM": "infoAlbum", "COMMENT": "infoComments",
              "COPYRIGHT": "infoCopyright", "URL": "infoURL", "ENCODEDBY": "infoEncodedBy",
              "COMPOSER": "infoComposer", "ORIGINALARTIST": "infoOriginalArtist"}


def leading_number(text):
    """The number a text starts with, as the year and track fields take it."""
    m = re.match(r"\s*([+-]?\d+)", text)
    return int(m.group(1)) if m else 0


class Info(ScratchDir):
    def test_every_type_reads_with_the_json_contract(self):
        for type_code, pattern in {**WRITABLE, **READ_ONLY}.items():
            for path in fixtures(pattern)[:2]:
                with self.subTest(path=path):
                    code, records, _ = info_json(path)
                    self.assertEqual(code, 0)
                    self.assertEqual(list(records[0].keys()), KEYS)
                    self.assertEqual(records[0]["status"], "0x00000000")
                    self.assertEqual(records[0]["Type"], type_code)
                    self.assertGreater(records[0]["Frequency"], 0)
                    # Every key lists its values; the fields' keys show the fields.
                    r = records[0]
                    for key, values in r["tags"].items():
                        self.assertTrue(values and all(isinstance(v, str) for v in values), key)
                    for key, field in FIELD_KEYS.items():
                        values = r["tags"].get(key, [""])
                        self.assertIn(r[field] or "", (values[0], "; ".join(values)), key)
                    self.assertEqual(leading_number(r["tags"].get("DATE", ["0"])[0]), r["infoYear"])
                    self.assertEqual(leading_number(r["tags"].get("TRACKNUMBER", ["0"])[0]), r["infoTrack"])
                    self.assertIsInstance(r["pictures"], list)

    def test_missing_file_fails_with_the_error_record(self):
        code, records, _ = info_json(os.path.join(self.dir, "missing.wav"))
        self.assertEqual(code, 1)
        self.assertEqual(records[0]["status"], "0x80040309")
        self.assertEqual(records[0]["error"], "File Access error.")
        self.assertEqual(records[0]["Type"], 1)

    def test_files_without_audio_fail_with_the_status_of_their_error(self):
        text = b"just some words, nothing audio about them\n"
        cases = [("words.mp3", "0x80040303", "not an MPEG audio file"), ("words.xyz", "0x80040304", "unsupported format"),
                 ("words.wav", "0x80040304", "unsupported format")]
        for name, status, error in cases:
            with self.subTest(name=name):
                path = os.path.join(self.dir, name)
                with open(path, "wb") as f:
                    f.write(text)
                code, records, _ = info_json(path)
                self.assertEqual(code, 1)
                self.assertEqual(records[0]["status"], status)
                self.assertTrue(records[0]["error"].startswith(error), records[0]["error"])

    def test_directories_jobs_and_order(self):
        paths = []
        for pattern in WRITABLE.values():
            paths += [self.copy(p) for p in fixtures(pattern)[:2]]
        if not paths:
            self.skipTest("no fixtures")
        # What a killed write can leave beside a file is not read as audio.
        for leftover in (".song.wav.vlmtmp-1a2b", ".song.mp3.vlmundo-ff"):
            with open(os.path.join(self.dir, leftover), "wb") as f:
                f.write(b"RIFF")
        code, serial, _ = info_json("-r", self.dir)
        self.assertEqual(code, 0)
        self.assertEqual([r["file"] for r in serial], sorted(paths))
        code, parallel, _ = info_json("-r", "--jobs", "4", self.dir)
        self.assertEqual(parallel, serial)
        self.assertEqual(run("info", self.dir)[0], 2)  # a directory without -r

    def test_fields_print_in_the_order_given(self):
        path = self.copy(first_fixture("wave/*.wav"), "song.wav")
        run("set", "--title", "Tee, one", "--artist", "Ay", path, check=0)
        _, records, _ = info_json(path)
        whole = records[0]
        # The words given, and the column each names (the header prints the canonical name).
        cases = [
            (["Duration", "Bitrate", "Frequency", "Channels"], ["Duration", "Bitrate", "Frequency", "Channels"]),
            (["title", "ARTIST", "file", "cues"], ["infoTitle", "infoArtist", "file", "cues"]),
            (["tag:title", "Size", "tag:nosuchkey"], ["tag:TITLE", "Size", "tag:NOSUCHKEY"]),
        ]
        for words, columns in cases:
            with self.subTest(words=words):
                expected = []
                for c in columns:
                    if c == "cues":
                        expected.append(str(len(whole["cues"])))
                    elif c.startswith("tag:"):
                        expected.append("; ".join(whole["tags"].get(c[4:], [])))
                    else:
                        expected.append(str(whole[c]))
                code, out, err = run("info", "--csv", "--fields", ",".join(words), path)
                self.assertEqual((code, err), (0, ""))
                rows = list(csv.reader(io.StringIO(out)))
                self.assertEqual(rows, [columns, expected])
                code, out, _ = run("info", "--fields", ",".join(words), path)
                self.assertEqual(code, 0)
                lines = [line.split(":", 1) if not line.startswith("tag:") else line.rsplit(": ", 1)
                         for line in out.splitlines()]
                self.assertEqual([name for name, _ in lines], columns)
                # Text shows a key the file lacks as the null it is.
                self.assertEqual([value.strip() for _, value in lines],
                                 [e if e or not c.startswith("tag:") else "(null)" for c, e in zip(columns, expected)])

    def test_failed_files_say_why_on_standard_error(self):
        good = self.copy(first_fixture("wave/*.wav"), "good.wav")
        words = os.path.join(self.dir, "words.wav")
        with open(words, "wb") as f:
            f.write(b"just some words\n")
        missing = os.path.join(self.dir, "missing.wav")
        # Each failed file gets one line naming it and the cause, whatever the output format;
        # query answers "no" for a file of words, which is no failure.
        failures = [(words, "unsupported format"), (missing, "File Access error")]
        cases = [(["info"], failures), (["info", "--json"], failures), (["info", "--csv", "--fields", "file"], failures),
                 (["query"], failures[1:]), (["query", "--json"], failures[1:])]
        for args, failed in cases:
            with self.subTest(args=args):
                code, _, err = run(*args, "--no-progress", good, words, missing)
                self.assertEqual(code, 1)
                lines = err.splitlines()
                self.assertEqual(len(lines), len(failed), err)
                for line, (path, cause) in zip(lines, failed):
                    self.assertTrue(line.startswith("sonometa2 %s: %s: %s" % (args[0], path, cause)), line)

    def test_usage_errors(self):
        for args in (["info"], ["info", "--bogus", "x"], ["frobnicate"], ["set", "x.mp3"], ["info", "--jobs", "0", "x"]):
            with self.subTest(args=args):
                code, _, err = run(*args)
                self.assertEqual(code, 2)
                self.assertIn("sonometa2", err)
        self.assertEqual(run("--help")[0], 0)
        for sub in ("info", "set", "cues", "query", "genre", "call"):
            self.assertEqual(run(sub, "--help")[0], 0, sub)


class SetAndReadBack(ScratchDir):
    def test_tags_written_read_back_for_every_writable_type(self):
        for type_code, pattern in WRITABLE.items():
            for version in ("1", "2") if type_code == 2 else ("1",):
                with self.subTest(pattern=pattern, version=version):
                    path = self.copy(first_fixture(pattern), "t%d-%s%s" % (type_code, version, os.path.splitext(pattern)[1]))
                    run("set", "--tag-version", version, path, "--title", "Größe", "--artist", "Ärtist",
                        "--year", "1999", "--track", "7", check=0)
                    _, records, _ = info_json("--tag-version", version, path)
                    r = records[0]
                    self.assertEqual(r["infoTitle"], "Größe")
                    self.assertEqual(r["infoArtist"], "Ärtist")
                    self.assertEqual(r["infoYear"], 1999)
                    self.assertEqual(r["infoTrack"], 7)

    def test_clear_and_property_named_options(self):
        path = self.copy(first_fixture(WRITABLE[3]))
        run("set", path, "--infoTitle", "T", "--infoComments", "C", check=0)
        run("set", path, "--clear", "--album", "Only", check=0)
        _, records, _ = info_json(path)
        self.assertEqual(records[0]["infoTitle"], "")
        self.assertEqual(records[0]["infoAlbum"], "Only")

    def test_a_file_without_a_writer_fails_and_names_the_file(self):
        path = self.copy(first_fixture(READ_ONLY[5]))
        code, _, err = run("set", path, "--title", "x")
        self.assertEqual(code, 1)
        self.assertIn(path, err)


class Cues(ScratchDir):
    def test_add_move_set_delete(self):
        path = self.copy(first_fixture(WRITABLE[1]))
        run("cues", path, "--add", "500:0:Second", "--add", "100:20:First:a note:a text", check=0)
        code, out, _ = run("cues", "--json", path)
        cues = json.loads(out)["cues"]
        self.assertEqual([(c["Position"], c["Label"]) for c in cues][-2:], [(100, "First"), (500, "Second")])
        n = len(cues)
        run("cues", path, "--move", str(n), "50", check=0)
        run("cues", path, "--set", "1", "--label", "Moved", check=0)
        cues = json.loads(run("cues", "--json", path)[1])["cues"]
        self.assertEqual((cues[0]["Position"], cues[0]["Label"]), (50, "Moved"))
        run("cues", path, "--delete", "1", check=0)
        self.assertEqual(len(json.loads(run("cues", "--json", path)[1])["cues"]), n - 1)
        self.assertEqual(run("cues", path, "--delete", "99")[0], 1)


class QueryGenreCall(ScratchDir):
    def test_query_answers_for_every_type(self):
        # FLAC and Ogg Opus have no query of their own: IsAudioFile and
        # IsInfoSupported answer for them.
        expected = {1: "IsWAVFile", 2: None, 3: "IsOggVorbisFile", 4: "IsMPCFile", 5: "IsAVIFile", 6: "IsWMAFile",
                    7: "IsInfoSupported", 8: "IsInfoSupported"}
        own = ["IsWAVFile", "IsMP3File", "IsMP2File", "IsMPCFile", "IsAVIFile", "IsWMAFile", "IsOggVorbisFile"]
        for type_code, pattern in {**WRITABLE, **READ_ONLY}.items():
            path = fixtures(pattern)[:1]
            if not path:
                continue
            with self.subTest(pattern=pattern):
                code, out, _ = run("query", "--json", path[0])
                self.assertEqual(code, 0)
                answers = json.loads(out)
                self.assertTrue(answers["IsAudioFile"])
                self.assertEqual(answers["Type"], type_code)
                if type_code >= 7:
                    self.assertFalse(any(answers[q] for q in own), answers)
                if expected[type_code]:
                    self.assertTrue(answers[expected[type_code]])
                else:
                    self.assertTrue(answers["IsMP3File"] or answers["IsMP2File"])

    def test_genre_names(self):
        self.assertEqual(run("genre", "99", check=0)[1], "Acoustic \n")
        self.assertEqual(run("genre", "500", check=0)[1], "Other\n")
        lines = run("genre", check=0)[1].splitlines()
        self.assertEqual(len(lines), 148)
        self.assertEqual(lines[147], "147 SynthPop")

    def test_call_by_name(self):
        path = first_fixture(WRITABLE[1])
        self.assertEqual(run("call", "GenreToString", "140", check=0)[1], "Contemporary C\n")
        code, out, _ = run("call", "--read", path, "Frequency")
        self.assertEqual(code, 0)
        self.assertGreater(int(out), 0)
        code, out, err = run("call", "GetAudioInformation", os.path.join(self.dir, "missing.wav"))
        self.assertEqual(code, 1)
        self.assertIn("File Access error.", out + err)
        self.assertIn("VlmSonometa2.Sonometa2.2", out + err)


if __name__ == "__main__":
    unittest.main()
