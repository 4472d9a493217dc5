"""Prints where Debian's python3 finds pure-Python packages for a prefix:
/usr/lib/python3/dist-packages for /usr, /usr/local/lib/python3.X/dist-packages
for /usr/local, and the prefix's own site-packages (for PYTHONPATH) elsewhere."""

import sys
import sysconfig

prefix = sys.argv[1].rstrip("/") or "/"
if prefix == "/usr" and "deb_system" in sysconfig.get_scheme_names():
    print("/usr/lib/python3/dist-packages")
elif prefix == "/usr/local" and "posix_local" in sysconfig.get_scheme_names():
    print(sysconfig.get_path("purelib", "posix_local"))
else:
    print(sysconfig.get_path("purelib", "posix_prefix", vars={"base": prefix, "platbase": prefix}))
