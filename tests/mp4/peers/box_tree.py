"""Prints the box tree of an MP4 file, one line per box: its path, its size
and (for a box that holds no boxes) a digest of its bytes; mdat by its
payload's digest. The write tests compare these trees before and after."""
import hashlib
import struct
import sys

CONTAINERS = {b'moov', b'trak', b'mdia', b'minf', b'stbl', b'udta', b'edts', b'dinf', b'mvex', b'moof',
              b'traf', b'mfra'}


def walk(data, at, end, path, out):
    while at + 8 <= end:
        size, kind = struct.unpack('>I4s', data[at:at + 8])
        header = 8
        if size == 1:
            size = struct.unpack('>Q', data[at + 8:at + 16])[0]
            header = 16
        elif size == 0:
            size = end - at
        if size < header:
            break
        name = path + '/' + kind.decode('latin-1')
        if kind in CONTAINERS:
            out.append(name)
            walk(data, at + header, at + size, name, out)
        elif kind == b'meta':
            out.append(name)
            walk(data, at + header + 4, at + size, name, out)
        else:
            body = data[at + header:at + size] if kind == b'mdat' else data[at:at + size]
            out.append('%s %d %s' % (name, size, hashlib.md5(body).hexdigest()))
        at += size
    return out


with open(sys.argv[1], 'rb') as f:
    content = f.read()
print('\n'.join(walk(content, 0, len(content), '', [])))
