#!/usr/bin/env python3
"""What `info --json` says of a corpus, to hold a restructuring to the same output.

  info_snapshot.py corpus DIR          fills DIR: every fixture and example, files
                                       made by the real writers that are installed,
                                       and damaged copies of each (cut short, bytes
                                       flipped, sizes set to the maximum)
  info_snapshot.py snapshot BUILD DIR OUT
                                       writes one line per file and mode (default,
                                       --tag-version 1, --tag-version 2, --fast)

Make the corpus once, take a snapshot with the build before a change and one
with the build after, and compare the two files byte for byte.
"""
import os
import random
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MODES = [[], ["--tag-version", "1"], ["--tag-version", "2"], ["--fast"]]


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw).returncode == 0


def made_by_writers(out):
    """Files from the real writers that this machine has; each is skipped when its writer is missing."""
    wav = os.path.join(out, "writer-sox.wav")
    if not shutil.which("sox") or not run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav,
                                           "synth", "3", "sine", "440"]):
        return
    steps = [
        ["ffmpeg", "-v", "quiet", "-y", "-i", wav, "-metadata", "title=Ffmpeg", "-metadata", "artist=A",
         os.path.join(out, "writer-ffmpeg.wav")],
        ["ffmpeg", "-v", "quiet", "-y", "-i", wav, "-metadata", "title=Ffmpeg", "-id3v2_version", "3",
         os.path.join(out, "writer-ffmpeg.mp3")],
        ["ffmpeg", "-v", "quiet", "-y", "-i", wav, "-metadata", "title=Ffmpeg", "-c:a", "libvorbis",
         os.path.join(out, "writer-ffmpeg.ogg")],
        ["ffmpeg", "-v", "quiet", "-y", "-i", wav, "-metadata", "title=Ffmpeg", os.path.join(out, "writer-ffmpeg.flac")],
        ["ffmpeg", "-v", "quiet", "-y", "-i", wav, "-metadata", "title=Ffmpeg", "-c:a", "libopus",
         os.path.join(out, "writer-ffmpeg.opus")],
        ["ffmpeg", "-v", "quiet", "-y", "-i", wav, "-metadata", "title=Ffmpeg", "-c:a", "wmav2",
         os.path.join(out, "writer-ffmpeg.wma")],
        ["ffmpeg", "-v", "quiet", "-y", "-f", "lavfi", "-i", "testsrc=d=1:s=64x48", "-i", wav, "-t", "1",
         "-c:v", "mjpeg", "-c:a", "pcm_s16le", os.path.join(out, "writer-ffmpeg.avi")],
        ["lame", "--quiet", "--tt", "Lame", "--ta", "Artist", "--ty", "1999", "--tn", "3", wav,
         os.path.join(out, "writer-lame.mp3")],
        ["lame", "--quiet", "-V", "4", "--id3v1-only", "--tt", "Vbr", wav, os.path.join(out, "writer-lame-vbr.mp3")],
        ["oggenc", "-Q", "-t", "Oggenc", "-a", "Artist", "-d", "2001", wav, "-o", os.path.join(out, "writer-oggenc.ogg")],
        ["flac", "-s", "-f", "-T", "TITLE=Flac", wav, "-o", os.path.join(out, "writer-flac.flac")],
        ["opusenc", "--quiet", "--title", "Opusenc", wav, os.path.join(out, "writer-opusenc.opus")],
        ["mpcenc", "--silent", "--tag", "Title=Mpc", wav, os.path.join(out, "writer-mpcenc.mpc")],
    ]
    for cmd in steps:
        if shutil.which(cmd[0]):
            run(cmd)
    mp3 = os.path.join(out, "writer-lame.mp3")
    if os.path.exists(mp3) and shutil.which("mid3v2"):
        tagged = os.path.join(out, "writer-mid3v2.mp3")
        shutil.copy(mp3, tagged)
        run(["mid3v2", "-t", "Mid3v2", "-A", "Album", "-c", "A comment", tagged])


def damaged_copies(path, out, rng):
    """Copies of a file cut short, with flipped bytes, and with every 32-bit size-like word set to the maximum."""
    data = open(path, "rb").read()
    base = os.path.basename(path)
    stem, ext = os.path.splitext(base)
    variants = {}
    for frac in (3, 2):
        variants["cut%d" % frac] = data[: len(data) * (frac - 1) // frac] if frac == 2 else data[: len(data) // 3]
    variants["cut1"] = data[:-1]
    for n in range(4):
        b = bytearray(data)
        for _ in range(8):
            if b:
                i = rng.randrange(min(len(b), 8192))
                b[i] = rng.randrange(256)
        variants["flip%d" % n] = bytes(b)
    b = bytearray(data)
    for i in range(4, min(len(b) - 4, 512), 4):
        if rng.random() < 0.1:
            b[i:i + 4] = b"\xff\xff\xff\xff"
    variants["maxsize"] = bytes(b)
    for name, content in variants.items():
        with open(os.path.join(out, "%s.%s%s" % (stem, name, ext)), "wb") as f:
            f.write(content)


def corpus(out):
    os.makedirs(out, exist_ok=True)
    sources = []
    for top in ("tests/fixtures", "examples"):
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                sources.append(os.path.join(dirpath, name))
    for i, src in enumerate(sorted(sources)):
        dest = os.path.join(out, "%03d-%s" % (i, os.path.basename(src)))
        shutil.copy(src, dest)
    made_by_writers(out)
    rng = random.Random(26)
    for name in sorted(os.listdir(out)):
        damaged_copies(os.path.join(out, name), out, rng)


def snapshot(build, corpus_dir, out):
    build = os.path.abspath(build)
    env = dict(os.environ, VLM_REGISTRY=os.path.join(build, "registry.reg"))
    command = os.path.join(build, "bin", "sonometa2")
    subprocess.run([command, "register"], env=env, check=True, stdout=subprocess.DEVNULL)
    names = sorted(os.listdir(corpus_dir))
    with open(out, "w") as f:
        for mode in MODES:
            for name in names:
                path = os.path.join(corpus_dir, name)
                r = subprocess.run([command, "info", "--json", "--no-progress"] + mode + [path], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
                f.write("%s %s exit=%d\n%s%s" % (" ".join(mode) or "default", name, r.returncode,
                                                 r.stdout.decode("utf-8", "replace"),
                                                 r.stderr.decode("utf-8", "replace")))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "corpus":
        corpus(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "snapshot":
        snapshot(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit(__doc__)
