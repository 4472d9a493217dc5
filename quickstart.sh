#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs a make target: `demo` (build,
# register, read the bundled example) or `test` (build, register, every test).
# Needs root for apt-get, or sudo.
set -euo pipefail
cd "$(dirname "$0")"
if ! command -v make >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ]; then apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq make
  else sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq make; fi
fi
exec make "${1:-demo}"
