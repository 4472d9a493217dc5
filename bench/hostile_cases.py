#!/usr/bin/env python3
"""Files whose size fields claim far more than they hold, or that repeat a
structure a million times: each is made here, then `info`, `set` and
`query` run on it (`set` on a copy) and the time and peak memory of each are
printed. Goal: every run under 1 s and 64 MB, and none ends by a signal.

Usage: bench/hostile_cases.py <build dir> [work dir]
"""
import os
import struct
import subprocess
import sys
import tempfile
import time


def riff_chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def wave_head():
    fmt = struct.pack("<HHIIHH", 1, 2, 44100, 44100 * 4, 4, 16)
    return riff_chunk(b"fmt ", fmt) + riff_chunk(b"data", b"\0" * 4096)


def riff(body):
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body


def cue_records(n):
    return b"".join(struct.pack("<II4sIII", i + 1, i * 10, b"data", 0, 0, i * 10) for i in range(n))


def million_cues(path, work):
    n = 1_000_000
    cue = riff_chunk(b"cue ", struct.pack("<I", n) + cue_records(n))
    labels = b"".join(riff_chunk(b"labl", struct.pack("<I", i + 1) + b"Cue %d\0" % (i + 1)) for i in range(n))
    adtl = riff_chunk(b"LIST", b"adtl" + labels)
    with open(path, "wb") as f:
        f.write(riff(wave_head() + cue + adtl))


def sparse_cue_chunk(path, work):
    # 4 KB of header, then nothing written: the cue chunk claims 1 GB (about
    # 44.7 million cues) and the file is that long, as holes.
    claimed = 1 << 30
    count = (claimed - 4) // 24
    head = wave_head() + b"cue " + struct.pack("<II", claimed, count) + cue_records(100)
    total = 12 + len(head) - 8 - 4 + claimed
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", total) + b"WAVE" + head)
        f.truncate(12 + len(wave_head()) + 8 + claimed)


def source_wav(work):
    wav = os.path.join(work, "src.wav")
    if not os.path.exists(wav):
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                        "-ac", "2", "-ar", "44100", wav], check=True)
    return wav


def encoded(work, name, argv):
    out = os.path.join(work, name)
    if not os.path.exists(out):
        subprocess.run([a.replace("@IN@", source_wav(work)).replace("@OUT@", out) for a in argv], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(out, "rb") as f:
        return f.read()


def ape_footer_claim(audio):
    # The audio, holes, then an APEv2 footer that claims 0xF0000000 bytes of
    # items (a claim the file is long enough to hold).
    def make(path, work):
        claimed = 0xF0000000
        head = audio(work)
        footer = b"APETAGEX" + struct.pack("<IIII", 2000, claimed, 1, 0) + b"\0" * 8
        with open(path, "wb") as f:
            f.write(head)
            f.truncate(len(head) + claimed)
            f.seek(0, 2)
            f.write(footer)
    return make


def musepack(work):
    return encoded(work, "src.mpc", ["mpcenc", "--silent", "@IN@", "@OUT@"])


def mp3(work):
    return encoded(work, "src.mp3", ["lame", "--silent", "-b", "128", "@IN@", "@OUT@"])


def flac_behind_id3_headers(path, work):
    flac = encoded(work, "src.flac", ["flac", "-s", "-f", "-T", "TITLE=t", "-o", "@OUT@", "@IN@"])
    empty_tag = b"ID3\x04\x00\x00\x00\x00\x00\x00"  # a header of an ID3v2 tag of no bytes
    block = empty_tag * 100_000
    with open(path, "wb") as f:
        for _ in range(100):  # 100 MB
            f.write(block)
        f.write(flac)


def sparse_5gb(path, work):
    with open(path, "wb") as f:
        f.truncate(5 << 30)


CASES = [
    ("million-cues.wav", million_cues),
    ("sparse-cue-chunk-1GB.wav", sparse_cue_chunk),
    ("ape-footer-claims-3.75GB.mpc", ape_footer_claim(musepack)),
    ("ape-footer-claims-3.75GB.mp3", ape_footer_claim(mp3)),
    ("flac-behind-100MB-of-id3-headers.flac", flac_behind_id3_headers),
    ("sparse-5GB.wav", sparse_5gb),
]


def run(argv, env):
    """Seconds, peak resident MiB and how the run ended."""
    start = time.monotonic()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    err = child.stderr.read().decode(errors="replace").strip().splitlines()
    child.stderr.close()
    end = "signal %d" % -child.returncode if child.returncode < 0 else "exit %d" % child.returncode
    return seconds, usage.ru_maxrss / 1024, end, (err[-1] if err else "")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--make":
        dict(CASES)[sys.argv[2]](sys.argv[3], sys.argv[4])
        return
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="vlm-hostile-")
    os.makedirs(work, exist_ok=True)
    cmd = os.path.join(build, "bin", "sonometa2")
    env = dict(os.environ, VLM_REGISTRY=os.environ.get("VLM_REGISTRY", os.path.join(build, "registry.reg")))
    subprocess.run([cmd, "register"], env=env, check=True, stdout=subprocess.DEVNULL)
    print("%-40s %-6s %8s %9s  %-9s %s" % ("case", "run", "seconds", "peak MiB", "end", "last message"))
    for name, make in CASES:
        path = os.path.join(work, name)
        copy = os.path.join(work, "set-" + name)  # made afresh: a copy would fill the holes
        for made in (path, copy):
            if not os.path.exists(made):
                # In a process of its own, whose memory the measured runs do
                # not start from (a child's peak counts from its fork).
                subprocess.run([sys.executable, __file__, "--make", name, made, work], check=True)
        runs = [("info", [cmd, "-q", "info", "--json", path]),
                ("set", [cmd, "-q", "set", "--title", "new title", copy]),
                ("query", [cmd, "query", path])]
        for label, argv in runs:
            seconds, peak, end, last = run(argv, env)
            flag = "" if seconds < 1 and peak < 64 and not end.startswith("signal") else "  <- over the goal"
            print("%-40s %-6s %8.3f %9.1f  %-9s %s%s" % (name, label, seconds, peak, end, last[:60], flag))
        os.remove(copy)


if __name__ == "__main__":
    main()
