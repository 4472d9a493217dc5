#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs a make target: `demo` (build the
# command and the modules only, register, read the bundled example) or `test`
# (build everything, register, every test). Further arguments go to make
# (`./quickstart.sh test JOBS=4`). Needs root for apt-get, or sudo.
set -euo pipefail
cd "$(dirname "$0")"
if ! command -v make >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ]; then apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq make
  else sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq make; fi
fi
target="${1:-demo}"
[ $# -gt 0 ] && shift
exec make "$target" "$@"
