#!/usr/bin/env bash
# What reading an MPEG file costs the file system: opens of the file, positioned
# reads of it and the bytes they bring in (strace), for `sonometa2 info` with
# the frame walk and with --fast, on a 60-minute CBR and VBR file and on 40
# small tagged files; then the walk's time against `cat`, runs interleaved so
# that a loaded machine treats every program alike (median wall seconds and
# median CPU milliseconds, from a second run under perf stat). With a second build directory, every row is
# measured for both, side by side.
#
#   bench/mpeg_one_pass.sh [BUILD_DIR [OTHER_BUILD_DIR]] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
builds=()
for a in "$@"; do [ -d "$a" ] && builds+=("$(cd "$a" && pwd)"); done
[ ${#builds[@]} -gt 0 ] || builds=("$root/build")
runs=${!#}
[[ "$runs" =~ ^[0-9]+$ ]] || runs=21
work=${BENCH_DIR:-${builds[0]}/bench-one-pass}
mkdir -p "$work/small"

pcm() { ffmpeg -v error -f lavfi -i "$1" -t "$2" -ac 2 -ar 44100 -f wav -; }
[ -f "$work/hour.mp3" ] || pcm "sine=frequency=440" 3600 | lame --quiet -b 128 --tt "Long" --add-id3v2 - "$work/hour.mp3"
[ -f "$work/hour-vbr.mp3" ] || pcm "sine=frequency=330" 3600 | lame --quiet -V 2 - "$work/hour-vbr.mp3"
if [ ! -f "$work/small/.done" ]; then
  for i in $(seq 1 30); do
    pcm "sine=frequency=$((200 + i))" $(( (i % 7) + 2 )) > "$work/src.wav"
    lame --quiet -b $(( (i % 4) * 64 + 64 )) --tt "Title $i" --ta "Artist $i" --tl Album --ty 2024 --tn $i \
      --add-id3v2 "$work/src.wav" "$work/small/m$i.mp3"
    [ $((i % 3)) = 0 ] && lame --quiet -V 4 --tt "Title $i" "$work/src.wav" "$work/small/v$i.mp3"
  done
  rm -f "$work/src.wav"
  touch "$work/small/.done"
fi
small=("$work"/small/*.mp3)

# opens, preads and bytes of the MPEG files in an strace log
count() {
  awk '/openat\(/ { if (match($0, /"[^"]*"/)) name = substr($0, RSTART + 1, RLENGTH - 2)
                    n = split($0, a, "= "); names[a[n]] = name; if (name ~ /\.mp3$/) opens++ }
       /pread64\(|[^p]read\(/ && /= [0-9]+$/ { split($0, b, "("); split(b[2], c, ","); n = split($0, d, "= ")
                    if (names[c[1]] ~ /\.mp3$/) { bytes += d[n]; reads++ } }
       END { printf "%d | %d | %d", opens, reads, bytes }' "$1"
}

echo "| files | command | build | opens | reads | bytes read |"
echo "|---|---|---|---|---|---|"
for set in hour hour-vbr small; do
  case $set in
    small) files=("${small[@]}"); what="${#small[@]} small files ($(cat "${small[@]}" | wc -c) bytes)" ;;
    *) files=("$work/$set.mp3"); what="$set.mp3 ($(stat -c %s "$work/$set.mp3") bytes)" ;;
  esac
  for opt in "" "--fast"; do
    for b in "${builds[@]}"; do
      VLM_REGISTRY="$b/registry.reg" strace -f -e trace=openat,read,pread64 -o "$work/strace.log" \
        "$b/bin/sonometa2" info --json $opt "${files[@]}" > /dev/null
      echo "| $what | info $opt | $(basename "$(dirname "$b")")/$(basename "$b") | $(count "$work/strace.log") |"
    done
  done
done

echo
echo "| file | program | build | seconds (median) | CPU ms (median) | ratio to cat |"
echo "|---|---|---|---|---|---|"
for f in "$work/hour.mp3" "$work/hour-vbr.mp3"; do
  labels=("cat")
  cmds=("cat $f")
  for b in "${builds[@]}"; do
    for opt in "" "--fast"; do
      labels+=("info $opt|$(basename "$(dirname "$b")")/$(basename "$b")")
      cmds+=("env VLM_REGISTRY=$b/registry.reg $b/bin/sonometa2 info --json $opt $f")
    done
  done
  declare -A wall=() cpu=()
  for _ in $(seq 1 "$runs"); do
    for i in "${!cmds[@]}"; do
      start=$EPOCHREALTIME
      ${cmds[$i]} > /dev/null
      end=$EPOCHREALTIME
      ms=$(perf stat -e task-clock -x, ${cmds[$i]} 2>&1 > /dev/null | awk -F, '/task-clock/ {print $1}')
      wall[$i]+="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }') "
      cpu[$i]+="$ms "
    done
  done
  median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
  catWall=$(echo "${wall[0]}" | median)
  for i in "${!cmds[@]}"; do
    w=$(echo "${wall[$i]}" | median)
    IFS='|' read -r program build <<< "${labels[$i]}"
    echo "| $(basename "$f") | $program | ${build:--} | $w | $(echo "${cpu[$i]}" | median) | $(awk -v a="$w" -v b="$catWall" 'BEGIN { printf "%.2f", a / b }') |"
  done
  unset wall cpu
done
