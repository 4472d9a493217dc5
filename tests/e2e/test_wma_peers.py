"""WMA files after our writes, as other ASF readers see them: ffprobe,
exiftool and mediainfo read the same duration and the new tags, without a
warning, whether the header was rewritten or written in place."""

import json
import os
import subprocess
import unittest

from e2e_support import FIXTURES, ScratchDir, run

TAGGED = os.path.join(FIXTURES, "wmameta", "tagged.wma")


def ffprobe(path):
    p = subprocess.run(["ffprobe", "-v", "warning", "-of", "json", "-show_format", path],
                       capture_output=True, text=True, timeout=60, check=True)
    fmt = json.loads(p.stdout)["format"]
    return float(fmt["duration"]), {k.lower(): v for k, v in fmt.get("tags", {}).items()}, p.stderr


def exiftool(path):
    p = subprocess.run(["exiftool", "-j", "-a", path], capture_output=True, text=True, timeout=60, check=True)
    return json.loads(p.stdout)[0]


def mediainfo(path):
    p = subprocess.run(["mediainfo", "--Output=JSON", path], capture_output=True, text=True, timeout=60, check=True)
    general = [t for t in json.loads(p.stdout)["media"]["track"] if t["@type"] == "General"][0]
    return general, p.stderr


def data_object(path):
    """The bytes from the Data Object on, and where they start."""
    with open(path, "rb") as f:
        b = f.read()
    start = int.from_bytes(b[16:24], "little")
    return start, b[start:]


class WmaAsOtherReadersSeeIt(ScratchDir):
    def check_peers(self, path, title, album, duration):
        seconds, tags, warnings = ffprobe(path)
        self.assertEqual(warnings, "")
        self.assertAlmostEqual(seconds, duration, places=3)
        self.assertEqual(tags["title"], title)
        self.assertEqual(tags["album"], album)
        self.assertNotIn("date", tags)  # cleared below, never written as 0
        exif = exiftool(path)
        self.assertNotIn("Warning", exif)
        self.assertNotIn("Error", exif)
        self.assertEqual(exif["Title"], title)
        self.assertEqual(exif["FileLength"], os.path.getsize(path))
        general, errors = mediainfo(path)
        self.assertEqual(errors, "")
        self.assertEqual(general["Title"], title)
        self.assertEqual(general["Album"], album)
        self.assertEqual(int(general["FileSize"]), os.path.getsize(path))

    def test_rewrite_then_in_place_write(self):
        path = self.copy(TAGGED)
        duration, _, _ = ffprobe(path)
        # The encoder left no padding: the first write makes room for the next.
        run("set", path, "--title", "A first title, longer than before", "--album", "A", "--year", "0", check=0)
        self.assertGreater(os.path.getsize(path), os.path.getsize(TAGGED))
        self.check_peers(path, "A first title, longer than before", "A", duration)
        before = os.stat(path)
        start, data = data_object(path)
        run("set", path, "--title", "A second title, longer than the first", "--album", "Another album", check=0)
        after = os.stat(path)
        self.assertEqual((after.st_ino, after.st_size), (before.st_ino, before.st_size))
        self.assertEqual(data_object(path), (start, data))
        self.check_peers(path, "A second title, longer than the first", "Another album", duration)


if __name__ == "__main__":
    unittest.main()
