#!/usr/bin/env bash
# The share of the Vorbis setup parse in reading a varied Ogg library: files
# made by oggenc at several quality levels, rates and channel counts (as a
# real library is, one setup header per setting), read by `info --json`
# under callgrind. Prints the command's instructions in all, those inside
# libvorbis's header parse (vorbis_synthesis_headerin, inclusive), and the
# share. Instruction counts do not depend on the machine's load.
# Usage: bench/vorbis_setup_share.sh <build dir> [work dir]
set -euo pipefail
build=$(cd "${1:?usage: $0 <build dir> [work dir]}" && pwd)
work=${2:-${TMPDIR:-/tmp}/vlm-vorbis-library}
cmd="$build/bin/sonometa2"
export VLM_REGISTRY=${VLM_REGISTRY:-$build/registry.reg}
"$cmd" register >/dev/null
lib="$work/library"

if [ ! -f "$lib/.done" ]; then
  rm -rf "$lib" && mkdir -p "$lib"
  n=0
  for rate in 8000 22050 44100 48000; do
    for channels in 1 2 6; do
      sox -q -n -r "$rate" -c "$channels" -b 16 -e signed "$work/src.wav" synth 1 pinknoise vol 0.3
      for q in -1 0 2 4 6 8 10; do
        # Four files per setting, named so that the settings take turns (as
        # the albums of a library do): a file's setup was last seen 84 files
        # before.
        for copy in 1 2 3 4; do
          n=$((n + 1))
          oggenc -Q -q "$q" -t "Title $n" -a "Artist $copy" -o "$lib/$copy-r${rate}c${channels}q${q}.ogg" "$work/src.wav" 2>/dev/null
        done
      done
    done
  done
  rm -f "$work/src.wav"
  touch "$lib/.done"
fi

files=("$lib"/*.ogg)
out="$work/callgrind.out"
valgrind --tool=callgrind --callgrind-out-file="$out" "$cmd" -q info --json "${files[@]}" >/dev/null 2>"$work/valgrind.log"
# Annotations go to files first: awk stops reading at its line, which would
# end callgrind_annotate by SIGPIPE under pipefail.
callgrind_annotate "$out" >"$work/self.txt" 2>/dev/null
callgrind_annotate --inclusive=yes "$out" >"$work/inclusive.txt" 2>/dev/null
total=$(awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1; exit}' "$work/self.txt")
setup=$(awk '/vorbis_synthesis_headerin/ {gsub(",", "", $1); print $1; exit}' "$work/inclusive.txt")
setup=${setup:-0}
settings=$(printf '%s\n' "${files[@]##*/}" | sed 's/^[0-9]*-//' | sort -u | wc -l)
printf 'read %d Ogg Vorbis files (%d encoder settings): %s instructions, setup parse %s (%s%%)\n' \
  "${#files[@]}" "$settings" "$total" "$setup" "$(awk -v a="$setup" -v b="$total" 'BEGIN { printf "%.1f", 100 * a / b }')"
