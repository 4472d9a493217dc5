"""The Python client against the installed, registered component."""

import os
import sys
import unittest

sys.path.insert(0, os.environ["VLM_E2E_PYTHONPATH"])
import sonometa2  # noqa: E402

from e2e_support import WRITABLE, ScratchDir, first_fixture  # noqa: E402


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


if __name__ == "__main__":
    unittest.main()
