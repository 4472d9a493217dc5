"""Small MPEG files with the tags a test asks for: an ID3v2.3 tag in front,
an ID3v1 tag behind, both or neither, around the audio of a fixture."""

import struct


def audio_of(data):
    """The frames of an MPEG file without its ID3v2 and ID3v1 tags."""
    if data[:3] == b"ID3":
        size = 0
        for b in data[6:10]:
            size = size << 7 | b
        data = data[10 + size:]
    if len(data) >= 128 and data[-128:-125] == b"TAG":
        data = data[:-128]
    return data


def id3v2(title):
    text = b"\x01" + "\ufeff".encode("utf-16-le") + title.encode("utf-16-le")
    frame = b"TIT2" + struct.pack(">I", len(text)) + b"\0\0" + text
    body = frame + b"\0" * 64  # padding
    size = len(body)
    syncsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    return b"ID3\x03\x00\x00" + syncsafe + body


def id3v1(title):
    t = title.encode("latin-1")[:30].ljust(30, b"\0")
    return b"TAG" + t + b"\0" * 30 + b"\0" * 30 + b"2001" + b"\0" * 30 + b"\xff"


def tagged(audio, v2=None, v1=None):
    return (id3v2(v2) if v2 is not None else b"") + audio + (id3v1(v1) if v1 is not None else b"")


def has_id3v2(data):
    return data[:3] == b"ID3"


def has_id3v1(data):
    return len(data) >= 128 and data[-128:-125] == b"TAG"
