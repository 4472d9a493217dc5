"""The mutagen peer of the comparison: properties and tags of every file named."""
import sys

import mutagen

for path in sys.argv[1:]:
    try:
        f = mutagen.File(path)
    except Exception:
        f = None
    if f is None:
        print(path, "-", sep="\t")
        continue
    info = getattr(f, "info", None)
    length = getattr(info, "length", 0) if info else 0
    print(path, int(length * 1000), sep="\t")
