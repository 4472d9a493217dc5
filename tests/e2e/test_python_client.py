"""The Python client against the installed, registered component."""

import gc
import os
import sys
import unittest

from e2e_support import PREFIX, WRITABLE, ScratchDir, first_fixture, python_path  # noqa: E402

sys.path.insert(0, python_path(PREFIX))
import sonometa2  # noqa: E402


class Client(ScratchDir):
    def setUp(self):
        super().setUp()
        self.obj = sonometa2.CreateObject("VlmSonometa2.Sonometa2")

    def test_members_by_name(self):
        o = self.obj
        self.assertEqual(o.GenreToString(99), "Acoustic ")
        o.infoTitle = "Ünïcode \u65e5"
        self.assertEqual(o.infoTitle, "Ünïcode \u65e5")
        o.mp3TagInfoVersion = 7
        self.assertEqual(o.mp3TagInfoVersion, 2)
        o.InsertCue(300, 0, "B")
        o.InsertCue(100, 0, "A")
        self.assertEqual((o.cueCount, o.cueNum, o.cueLabel, o.cueNote), (2, 1, "A", ""))
        self.assertEqual(o.Type, 0)
        both = sonometa2.CreateObject("VlmSonometa2.Sonometa2.2")
        self.assertEqual(both.cueCount, 0)

    def test_a_method_keeps_its_object_alive(self):
        genre_to_string = sonometa2.CreateObject("VlmSonometa2.Sonometa2").GenreToString
        gc.collect()
        self.assertEqual(genre_to_string(3), "Dance")
        self.assertEqual(sonometa2.CreateObject("VlmSonometa2.Sonometa2").GenreToString(3), "Dance")

    def test_read_write_read(self):
        path = self.copy(first_fixture(WRITABLE[2]))
        o = self.obj
        o.GetAudioInformation(path)
        self.assertEqual(o.Type, 2)
        self.assertGreater(o.Duration, 0)
        o.infoTitle = "From Python"
        o.SetAudioInformation(path)
        again = sonometa2.CreateObject("VlmSonometa2.Sonometa2")
        again.GetAudioInformation(path)
        self.assertEqual(again.infoTitle, "From Python")
        self.assertTrue(again.IsAudioFile(path))

    def test_tags_are_a_mapping_of_lists(self):
        path = self.copy(first_fixture("ogg/*.ogg"))
        o = self.obj
        o.GetAudioInformation(path)
        tags = o.tags
        self.assertEqual(tags["TITLE"], [o.infoTitle])
        self.assertEqual(tags["title"], tags["TITLE"], "keys match without regard to case")
        self.assertEqual(sorted(tags), sorted(o.TagKeys))
        self.assertEqual(len(tags), len(o.TagKeys))
        self.assertIn("TITLE", tags)
        self.assertNotIn("NOSUCHKEY", tags)
        with self.assertRaises(KeyError):
            tags["NOSUCHKEY"]
        # The fields are views of the map: either side changes both.
        tags["ARTIST"] = ["First", "Second"]
        self.assertEqual(o.tags["ARTIST"], ["First", "Second"])
        self.assertEqual(o.infoArtist, "First; Second")
        tags["TITLE"] = "From the map"
        o.infoAlbum = "From the field"
        self.assertEqual(tags.get("ALBUM"), ["From the field"])
        del tags["DATE"]
        self.assertEqual(o.infoYear, 0)
        with self.assertRaises(KeyError):
            del tags["DATE"]
        o.SetAudioInformation(path)
        again = sonometa2.CreateObject("VlmSonometa2.Sonometa2")
        again.GetAudioInformation(path)
        self.assertEqual(again.tags["TITLE"], ["From the map"])
        self.assertEqual(again.tags["ALBUM"], ["From the field"])
        self.assertNotIn("DATE", again.tags)
        self.assertEqual(dict(again.tags), {k: again.tags[k] for k in again.TagKeys})

    def test_pictures_are_a_list(self):
        o = self.obj
        self.assertEqual(len(o.pictures), 0)
        o.pictures.append(b"\x89PNG\r\n\x1a\n1234", type=3, mime="image/png", description="front")
        o.pictures.append(b"\xff\xd8\xff", type=4, mime="image/jpeg")
        self.assertEqual([(p.type, p.mime, p.size) for p in o.pictures], [(3, "image/png", 12), (4, "image/jpeg", 3)])
        front = o.pictures[0]
        self.assertEqual(front.data, b"\x89PNG\r\n\x1a\n1234")
        self.assertEqual(front.description, "front")
        front.data = b"new"
        front.description = "changed"
        self.assertEqual((o.pictures[0].data, o.pictures[0].size, o.pictures[0].description), (b"new", 3, "changed"))
        del o.pictures[0]
        self.assertEqual([p.type for p in o.pictures], [4])
        with self.assertRaises(sonometa2.Sonometa2Error) as refused:
            o.pictures[-1].data = bytes((16 << 20) + 1)
        self.assertIn("16 MiB", refused.exception.description)
        with self.assertRaises(IndexError):
            o.pictures[1]

    def test_wide_twins(self):
        path = self.copy(first_fixture(WRITABLE[7]))
        o = self.obj
        o.GetAudioInformation(path)
        self.assertEqual((o.Size64, o.Samples64, o.Duration64), (os.path.getsize(path), o.Samples, float(o.Duration)))
        self.assertIsInstance(o.Duration64, float)

    def test_type_constants_name_every_type(self):
        for code, pattern in sorted(WRITABLE.items()):
            o = sonometa2.CreateObject("VlmSonometa2.Sonometa2")
            o.GetAudioInformation(self.copy(first_fixture(pattern)))
            self.assertEqual(o.Type, code, pattern)
        self.assertEqual((sonometa2.TYPE_WMA, sonometa2.TYPE_FLAC, sonometa2.TYPE_OPUS), (6, 7, 8))

    def test_failures_raise_with_status_description_and_source(self):
        with self.assertRaises(sonometa2.Sonometa2Error) as caught:
            self.obj.GetAudioInformation(os.path.join(self.dir, "missing.wav"))
        e = caught.exception
        self.assertEqual(e.status, 0x80040309)
        self.assertEqual(e.description, "File Access error.")
        self.assertEqual(e.source, "VlmSonometa2.Sonometa2.2")
        with self.assertRaises(AttributeError):
            self.obj.NoSuchMember
        with self.assertRaises(sonometa2.Sonometa2Error):
            sonometa2.CreateObject("No.Such.Class")


class PythonConventions(ScratchDir):
    def setUp(self):
        super().setUp()
        self.obj = sonometa2.CreateObject("VlmSonometa2.Sonometa2")

    def test_dir_lists_the_members_from_the_type_information(self):
        names = dir(self.obj)
        for member in ("GetAudioInformation", "SetAudioInformation", "infoTitle", "Duration", "InsertCue",
                       "cueCount", "GenreToString", "IsAudioFile"):
            self.assertIn(member, names)
        self.assertEqual(names, sorted(names))

    def test_wrong_arguments_raise_type_error_and_unknown_members_attribute_error(self):
        cases = [
            (lambda: self.obj.GenreToString(), TypeError),
            (lambda: self.obj.GenreToString(1, 2, 3), TypeError),
            (lambda: self.obj.GenreToString("not a number"), TypeError),
            (lambda: self.obj.NoSuchMember, AttributeError),
            (lambda: setattr(self.obj, "NoSuchMember", 1), AttributeError),
            (lambda: setattr(self.obj, "Duration", 1), AttributeError),
        ]
        for call, error in cases:
            with self.assertRaises(error):
                call()

    def test_file_names_that_are_not_utf8(self):
        raw = os.path.join(os.fsencode(self.dir), b"caf\xe9.wav")
        with open(first_fixture(WRITABLE[1]), "rb") as src, open(raw, "wb") as dst:
            dst.write(src.read())
        for name in (raw, os.fsdecode(raw)):
            self.obj.GetAudioInformation(name)
            self.assertEqual(self.obj.Type, 1)
            self.assertGreater(self.obj.Frequency, 0)


if __name__ == "__main__":
    unittest.main()
