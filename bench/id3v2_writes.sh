#!/usr/bin/env bash
# ID3v2 title writes against their floors and peers, one run side by side: a
# change that fits the tag's room on an hour-long and a minute-long file
# against `cp` to a new name, and a change that grows the tag against `cp`
# and `sync` of the copy, beside mid3v2 and TagLib's writer. Each timed run
# writes another title; restoring files and removing copies is not timed.
#
#   bench/id3v2_writes.sh [BUILD_DIR] [RUNS]
#
# Replaces the ID3v2 section of bench/RESULTS.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-7}
work=${BENCH_DIR:-$build/bench-id3v2}
cmd="$build/bin/sonometa2"
export VLM_REGISTRY=${VLM_REGISTRY:-$build/registry.reg}
mkdir -p "$work"
. "$root/bench/bench_helpers.sh"
g++ -O2 -o "$work/taglib_writer" "$root/bench/taglib_writer.cpp" $(pkg-config --cflags --libs taglib)

tone() { ffmpeg -v error -f lavfi -i "sine=frequency=440" -t "$1" -ac 2 -ar 44100 -f wav -; }
[ -f "$work/hour.mp3" ] || tone 3600 | lame --quiet -b 128 --tt "Long" --add-id3v2 - "$work/hour.mp3"
[ -f "$work/minute.mp3" ] || tone 60 | lame --quiet -b 128 --tt "Long" --add-id3v2 - "$work/minute.mp3"
big=$(head -c 6000 /dev/zero | tr '\0' 'g')

# Median seconds of a command over $runs runs; `$setup` runs untimed before each.
# "@RUN@" in the command is the run's number (the floors' fresh names).
measure() {
  local times=()
  for i in $(seq 1 "$runs"); do
    [ -n "${setup:-}" ] && eval "$setup"
    local args=()
    for a in "$@"; do args+=("${a//@RUN@/$i}"); done
    local start=$EPOCHREALTIME
    RUN=$i "${args[@]}" > /dev/null 2>&1 || echo "failed: $*" >&2
    local end=$EPOCHREALTIME
    times+=("$(seconds_between "$start" "$end")")
  done
  median "${times[@]}"
}
rows=()
row() {
  local group=$1 name=$2; shift 2
  local t
  t=$(measure "$@")
  [ "$group" != "${current:-}" ] && { current=$group; base=$t; }
  rows+=("| $group | $name | $t | $(ratio "$t" "$base") |")
  echo "$group / $name: ${t}s" >&2
}
# Each run's own title, so that no writer can skip an unchanged one.
titled() { local tool=$1; shift; "$tool" "$@" "Title $RUN $RANDOM"; }
ours() { "$cmd" set --tag-version 2 "$1" --title "$2"; }
mid() { mid3v2 -t "$2" "$1"; }
taglib() { "$work/taglib_writer" "$1" "$2"; }

# Fits: every file has had one write first, which leaves room in its tag.
for f in hour minute; do
  for w in ours mid taglib; do
    cp "$work/$f.mp3" "$work/fit-$w-$f.mp3"
    $w "$work/fit-$w-$f.mp3" "A first title" > /dev/null
  done
done
g="ID3v2 title change that fits, hour.mp3 ($(( $(stat -c %s "$work/hour.mp3") / 1048576 )) MiB)"
row "$g" "cp to a new name (the floor)" "${floor_copy[@]}" "$work/hour.mp3" "$floor"
row "$g" "sonometa2 set --tag-version 2" titled ours "$work/fit-ours-hour.mp3"
row "$g" "sonometa2 set --tag-version 2, minute.mp3" titled ours "$work/fit-ours-minute.mp3"
row "$g" "mid3v2" titled mid "$work/fit-mid-hour.mp3"
row "$g" "mid3v2, minute.mp3" titled mid "$work/fit-mid-minute.mp3"
row "$g" "TagLib" titled taglib "$work/fit-taglib-hour.mp3"
row "$g" "TagLib, minute.mp3" titled taglib "$work/fit-taglib-minute.mp3"

# Grows: the lame-made tag, every time, with a title longer than its room.
g="ID3v2 write that grows the tag, hour.mp3"
row "$g" "cp + sync of the copy (the floor)" "${floor_copy_sync[@]}" "$work/hour.mp3" "$floor"
# A rewrite that renames its copy over the file also frees the old file's
# blocks (tens of milliseconds for an hour of audio on ext4), which the
# floor above never pays.
setup='rm -f "$work/fresh.mp3"; cp "$work/hour.mp3" "$work/grow.mp3"' row "$g" "cp + sync + mv over the original" \
  bash -c 'cp "$1" "$2" && sync "$2" && mv "$2" "$3"' _ "$work/hour.mp3" "$work/fresh.mp3" "$work/grow.mp3"
for w in ours mid taglib; do
  name=$([ $w = ours ] && echo "sonometa2 set --tag-version 2" || ([ $w = mid ] && echo mid3v2 || echo TagLib))
  setup="cp '$work/hour.mp3' '$work/grow.mp3'" row "$g" "$name" $w "$work/grow.mp3" "$big"
done
rm -f "$work"/floor.* "$work"/fresh.mp3 "$work"/grow.mp3 "$work"/fit-*.mp3

# Reading: the same frames (a cover, texts, user frames) in a 2.3 and a 2.4
# tag, in process, from mpeg_bench.
g="ID3v2 read of the same frames, in process"
base=
while IFS=, read -r name _ real _ unit _; do
  name=${name//\"/}
  case "$name" in BM_ReadId3v2/3_median) label="2.3 tag" ;; BM_ReadId3v2/4_median) label="2.4 tag" ;; *) continue ;; esac
  t=$(awk -v t="$real" -v u="$unit" 'BEGIN { d = u ~ /us/ ? 1e6 : u ~ /ms/ ? 1e3 : u ~ /ns/ ? 1e9 : 1; printf "%.6f", t / d }')
  [ -z "$base" ] && base=$t
  rows+=("| $g | $label | $t | $(ratio "$t" "$base") |")
done < <("$build/bin/mpeg_bench" --benchmark_filter='BM_ReadId3v2' --benchmark_repetitions="$runs" \
           --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | grep '_median')

section=$(mktemp)
{
  echo "<!-- id3v2_writes.sh -->"
  echo "## ID3v2 writes"
  echo
  echo "Made by \`bench/id3v2_writes.sh\` on $(date -u +%Y-%m-%d), medians of $runs runs, whole processes,"
  echo "warm page cache. Ratio: time over the floor of the group."
  echo
  echo "| measurement | program | seconds | ratio |"
  echo "|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  echo "<!-- /id3v2_writes.sh -->"
} > "$section"
results="$root/bench/RESULTS.md"
if grep -q '<!-- id3v2_writes.sh -->' "$results"; then
  awk -v file="$section" '/<!-- id3v2_writes.sh -->/ { while ((getline line < file) > 0) print line; skip = 1; next }
       /<!-- \/id3v2_writes.sh -->/ { skip = 0; next } !skip' "$results" > "$results.new"
  mv "$results.new" "$results"
else
  { echo; cat "$section"; } >> "$results"
fi
rm -f "$section"
echo "wrote the ID3v2 section of bench/RESULTS.md" >&2
