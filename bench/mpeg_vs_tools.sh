#!/usr/bin/env bash
# MPEG audio against the tools that set the floor: `sonometa2 info` (frame
# walk) against `cat file > /dev/null`, `--fast` at growing lengths, an
# ID3v2 rewrite (`set --tag-version 2`, which reads the file first) against
# `cp`, and peak resident memory for a 1 MB and a 1 GB file.
#
#   bench/mpeg_vs_tools.sh [BUILD_DIR] [RUNS]
#
# Files are synthetic MPEG-1 layer III streams at 128 kbit/s (417-byte
# frames), warmed into the page cache first. Prints medians in seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
cmd="$build/bin/sonometa2"
work=$(mktemp -d "${TMPDIR:-/tmp}/vlm-mpeg-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export VLM_REGISTRY=${VLM_REGISTRY:-$work/registry.reg}
"$cmd" register > /dev/null

make_stream() {  # make_stream FILE BYTES
  python3 - "$1" "$2" <<'PY'
import sys
frame = b"\xff\xfb\x90\x64" + bytes(413)
chunk = frame * 2500
left = int(sys.argv[2])
with open(sys.argv[1], "wb") as f:
    while left > 0:
        f.write(chunk[:left]); left -= len(chunk)
PY
}

median() {  # median COMMAND...: median wall time of RUNS runs
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

minute=$((60 * 44100 / 1152 * 417))
hour="$work/hour.mp3"
make_stream "$hour" $((60 * minute))
cat "$hour" > /dev/null

t_cat=$(median sh -c "cat '$hour' > /dev/null")
t_walk=$(median "$cmd" info "$hour")
printf 'hour-long file (%d MB)\n' $((60 * minute / 1000000))
printf '  cat                 %8.4f s\n' "$t_cat"
printf '  info (frame walk)   %8.4f s   %.2f x cat (goal: at most 2)\n' "$t_walk" "$(echo "$t_walk / $t_cat" | bc -l)"

t_cp=$(median cp "$hour" "$work/copy.mp3")
# The rewrite flushes its new file before the rename; so does this copy.
t_cpsync=$(median sh -c "cp '$hour' '$work/copy.mp3' && python3 -c 'import os,sys; os.fsync(os.open(sys.argv[1], os.O_RDONLY))' '$work/copy.mp3'")
t_v2=$(median "$cmd" set --tag-version 2 --title "Benchmark" "$hour")
printf '  cp                  %8.4f s\n' "$t_cp"
printf '  cp, then fsync      %8.4f s\n' "$t_cpsync"
printf '  set ID3v2 (read+rewrite) %8.4f s   %.2f x cp, %.2f x cp+fsync (goal: at most 1.5)\n' "$t_v2" \
  "$(echo "$t_v2 / $t_cp" | bc -l)" "$(echo "$t_v2 / $t_cpsync" | bc -l)"
t_v1=$(median "$cmd" set --tag-version 1 --title "Benchmark" "$hour")
printf '  set ID3v1 (read+patch)   %8.4f s\n' "$t_v1"

echo "fast analysis by length"
for minutes in 1 60 600; do
  f="$work/fast-$minutes.mp3"
  [ "$minutes" = 60 ] && f="$hour" || make_stream "$f" $((minutes * minute))
  printf '  %4d min  info --fast %8.4f s\n' "$minutes" "$(median "$cmd" info --fast "$f")"
  [ "$f" = "$hour" ] || rm -f "$f"
done

echo "peak resident memory (info, frame walk)"
small="$work/small.mp3"
big="$work/big.mp3"
make_stream "$small" 1000000
make_stream "$big" 1000000000
printf '  1 MB file: %6d KB\n' "$(peak_kb "$cmd" info "$small")"
printf '  1 GB file: %6d KB\n' "$(peak_kb "$cmd" info "$big")"
printf '  1 GB file, ID3v2 rewrite: %6d KB\n' "$(peak_kb "$cmd" set --tag-version 2 --title Benchmark "$big")"
