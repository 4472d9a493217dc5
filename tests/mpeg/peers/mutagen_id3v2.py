"""What mutagen sees in a file's ID3v2 tag, one line per item.

usage: mutagen_id3v2.py frames FILE   every frame, by its key, with its value
       mutagen_id3v2.py fields FILE   the twelve fields as a tag reader shows them
A ".wav" FILE is read as RIFF WAVE, its tag from the "id3 " chunk.
"""
import hashlib
import sys

from mutagen.id3 import ID3


def value(frame):
    if frame.FrameID == "APIC":
        return "%s %d %s %s" % (frame.mime, frame.type, frame.desc, hashlib.sha1(frame.data).hexdigest())
    return frame.pprint()


def frames(tag):
    print("version 2.%d" % tag.version[1])
    for key, frame in tag.items():
        print("%s\t%s" % (key, value(frame)))


def fields(tag):
    def text(fid):
        found = tag.getall(fid)
        return "/".join(str(t) for t in found[0].text if str(t)) if found else ""

    def first_without_descriptor(fid):
        for frame in tag.getall(fid):
            if frame.desc == "":
                return str(frame.url) if fid == "WXXX" else "/".join(str(t) for t in frame.text)
        return ""

    year = text("TYER") or text("TDRC")[:4]
    rows = [("title", text("TIT2")), ("artist", text("TPE1")), ("album", text("TALB")), ("track", text("TRCK")),
            ("year", year), ("genre", text("TCON")), ("comment", first_without_descriptor("COMM")),
            ("composer", text("TCOM")), ("url", first_without_descriptor("WXXX")), ("encodedby", text("TENC")),
            ("copyright", text("TCOP")), ("originalartist", text("TOPE"))]
    for name, v in rows:
        print("%s\t%s" % (name, v))


if __name__ == "__main__":
    if sys.argv[2].lower().endswith(".wav"):
        from mutagen.wave import WAVE
        tag = WAVE(sys.argv[2], translate=False).tags
    else:
        tag = ID3(sys.argv[2], translate=False)
    {"frames": frames, "fields": fields}[sys.argv[1]](tag)
