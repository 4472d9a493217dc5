#!/usr/bin/env bash
# Speed against peers, side by side in one run: reading a corpus of 500 small
# tagged files, the exact duration of hour-long MP3 files, tag changes of
# hour-long Ogg and WMA files (in place and growing), peak memory from 1 MB to
# 1 GB files, a library of 100k files, and a profile of the small-file read. Medians of several rounds,
# each of which runs every row of a group once, in turn.
#
#   bench/compare_peers.sh [BUILD_DIR] [RUNS]
#
# Floors are timed honestly: `cp` writes a name that does not exist yet (a
# new one each round; the copies are removed after the group, outside the
# timing), and rewrites are set beside `cp` + `sync` of the copy, as they
# flush what they write, and beside a copy that replaces the file. Installs
# its peers itself; they are never needed to build or test the project.
# Writes bench/RESULTS.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
work=${BENCH_DIR:-$build/bench-peers}
cmd="$build/bin/sonometa2"
export VLM_REGISTRY=${VLM_REGISTRY:-$build/registry.reg}
mkdir -p "$work"
. "$root/bench/bench_helpers.sh"

need=()
for p in ffmpeg sox lame vorbis-tools flac opus-tools python3-mutagen libtag1-dev time g++ linux-perf; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi
# Debian's own interpreter, which has python3-mutagen.
py=/usr/bin/python3
g++ -O2 -o "$work/taglib_reader" "$root/bench/taglib_reader.cpp" $(pkg-config --cflags --libs taglib)
g++ -O2 -o "$work/taglib_set_title" "$root/bench/taglib_set_title.cpp" $(pkg-config --cflags --libs taglib)
# The least a C++ program costs to start and end, for the process floor: one
# that uses the C++ library, so that it is loaded and relocated as in any
# C++ program (an empty main() would not even link it).
printf '#include <iostream>\nint main() { std::cout.flush(); }\n' | g++ -O2 -x c++ -o "$work/empty_program" -

# --- the corpus -----------------------------------------------------------
small="$work/small500"
if [ ! -f "$small/.done" ]; then
  rm -rf "$small" && mkdir -p "$small"
  for i in $(seq 1 94); do
    sec=$(( (i % 7) + 2 ))
    meta=(-metadata title="Title $i" -metadata artist="Artist $i" -metadata album="Album" -metadata date=2024 -metadata track=$i)
    ffmpeg -v error -f lavfi -i "sine=frequency=$((200 + i)):duration=$sec" -ac 2 -ar 44100 "$small/src.wav" -y
    sox -q "$small/src.wav" "$small/w$i.wav"
    lame --quiet -b $(( (i % 4) * 64 + 64 )) --tt "Title $i" --ta "Artist $i" --tl Album --ty 2024 --tn $i \
      --add-id3v2 "$small/src.wav" "$small/m$i.mp3"
    [ $((i % 3)) = 0 ] && lame --quiet -V 4 --tt "Title $i" "$small/src.wav" "$small/v$i.mp3"
    oggenc -Q -q 3 -t "Title $i" -a "Artist $i" -l Album -d 2024 -N $i "$small/src.wav" -o "$small/o$i.ogg"
    ffmpeg -v error -i "$small/src.wav" "${meta[@]}" -c:a wmav2 -b:a 64k "$small/a$i.wma" -y
    ffmpeg -v error -f lavfi -i "testsrc=size=64x48:rate=5:duration=$sec" -i "$small/src.wav" \
      -c:v mjpeg -c:a pcm_s16le -shortest "$small/x$i.avi" -y
  done
  rm -f "$small/src.wav"
  touch "$small/.done"
fi
files=( "$small"/*.wav "$small"/*.mp3 "$small"/*.ogg "$small"/*.wma "$small"/*.avi )
files=( "${files[@]:0:500}" )

long="$work/long"
mkdir -p "$long"
pcm() { ffmpeg -v error -f lavfi -i "$1" -t "$2" -ac 2 -ar 44100 -f wav -; }
[ -f "$long/hour.mp3" ] || pcm "sine=frequency=440" 3600 | lame --quiet -b 128 --tt "Long" --add-id3v2 - "$long/hour.mp3"
[ -f "$long/hour-vbr.mp3" ] || pcm "sine=frequency=330" 3600 | lame --quiet -V 2 - "$long/hour-vbr.mp3"
[ -f "$long/minute.mp3" ] || pcm "sine=frequency=440" 60 | lame --quiet -b 128 --tt "Short" --add-id3v2 - "$long/minute.mp3"
# Noise, so the Vorbis and WMA streams have the size of music rather than of a tone.
for len in 60 3600; do
  name=$([ "$len" = 60 ] && echo minute || echo hour)
  [ -f "$long/$name.ogg" ] || pcm "anoisesrc=color=pink:amplitude=0.2" "$len" | oggenc -Q -q 3 -t "Long" - -o "$long/$name.ogg"
  [ -f "$long/$name.wma" ] || pcm "anoisesrc=color=pink:amplitude=0.2" "$len" |
    ffmpeg -v error -f wav -i - -metadata title="Long" -c:a wmav2 -b:a 128k "$long/$name.wma" -y
done
# About 1 MB and 1 GB of MPEG audio for the memory rows (the 1 GB one is the VBR hour over and over).
[ -f "$long/1mb.mp3" ] || head -c 1048576 "$long/hour-vbr.mp3" > "$long/1mb.mp3"
if [ ! -f "$long/1gb.mp3" ]; then
  n=$(( 1073741824 / $(stat -c %s "$long/hour-vbr.mp3") + 1 ))
  for _ in $(seq 1 "$n"); do cat "$long/hour-vbr.mp3"; done > "$long/1gb.mp3"
  truncate -s 1073741824 "$long/1gb.mp3"
fi

# --- measuring ------------------------------------------------------------
# A group's rows are queued by `row` and timed together by `measure_group`,
# round by round: each round runs every row of the group once, in turn, so
# that a busy moment of a shared machine falls on a row and its floor alike.
# A row's `prep` runs before each of its runs, outside the timing; "@RUN@"
# in its command is the round's number, so that each tag change changes
# something. Every run starts with nothing left to write back. A row's time
# is the median over the rounds, its memory the median peak; the first row
# of a group is its base.
prep=true
rows=()
queued_names=() queued_preps=() queued_starts=() queued_counts=() queued_args=()
row() {
  group=$1
  queued_names+=("$2"); shift 2
  queued_preps+=("$prep")
  queued_starts+=("${#queued_args[@]}")
  queued_counts+=("$#")
  queued_args+=("$@")
  prep=true
}

measure_group() {
  local n=${#queued_names[@]} stats="$work/time.out" i r a
  local -a times=() mems=()
  for ((r = 1; r <= runs; r++)); do
    for ((i = 0; i < n; i++)); do
      local args=()
      for a in "${queued_args[@]:${queued_starts[i]}:${queued_counts[i]}}"; do args+=("${a//@RUN@/$r}"); done
      eval "${queued_preps[i]}"
      # Nothing of another row is left to write back: on this file system a
      # flush waits for every file's ordered data, and would pay for theirs.
      sync
      local start=$EPOCHREALTIME
      /usr/bin/time -o "$stats" -f "%M" "${args[@]}" > /dev/null 2>&1 || true
      local end=$EPOCHREALTIME
      times[i]+="$(seconds_between "$start" "$end") "
      mems[i]+="$(tail -1 "$stats") "
    done
  done
  local base="" t m
  for ((i = 0; i < n; i++)); do
    # shellcheck disable=SC2086 # the lists are numbers, split on purpose
    t=$(median ${times[i]}) m=$(median ${mems[i]})
    [ -n "$base" ] || base=$t
    rows+=("| $group | ${queued_names[i]} | $t | $(ratio "$t" "$base") | $m |")
    echo "$group / ${queued_names[i]}: ${t}s, ${m} KiB" >&2
  done
  queued_names=() queued_preps=() queued_starts=() queued_counts=() queued_args=()
}

# What any process costs here before it does anything: the floor under every
# row below, the writes of hour-long files included.
g="start of a process, no file read"
row "$g" "/bin/true" /bin/true
row "$g" "an empty C++ program (its library loaded)" "$work/empty_program"
row "$g" "sonometa2 --version" "$cmd" --version
measure_group

# Reading the small corpus (TagLib is the base the goals name).
g="read ${#files[@]} small mixed files"
row "$g" "TagLib" "$work/taglib_reader" "${files[@]}"
row "$g" "sonometa2 info (full walk, one job)" "$cmd" info --json "${files[@]}"
row "$g" "sonometa2 info --fast" "$cmd" info --json --fast "${files[@]}"
row "$g" "sonometa2 info --jobs 8" "$cmd" info --json --jobs 8 "${files[@]}"
# What 8 at once can give on this machine: 8 processes, an eighth of the files each.
eighth=$(( (${#files[@]} + 7) / 8 ))
at_once='printf "%s\0" "${@:2}" | xargs -0 -n '$eighth' -P 8 $1'
row "$g" "sonometa2 info, 8 processes at once" bash -c "$at_once" _ "$cmd info --json" "${files[@]}"
row "$g" "TagLib, 8 processes at once" bash -c "$at_once" _ "$work/taglib_reader" "${files[@]}"
row "$g" "mutagen" "$py" "$root/bench/mutagen_reader.py" "${files[@]}"
measure_group

# Exact duration of hour-long MP3 files: the frame walk against reading the file once.
for f in "$long/hour.mp3" "$long/hour-vbr.mp3"; do
  g="exact duration, $(basename "$f") ($(( $(stat -c %s "$f") / 1048576 )) MiB)"
  row "$g" "cat (the floor)" cat "$f"
  row "$g" "sonometa2 info (full frame walk)" "$cmd" info --json "$f"
  row "$g" "sonometa2 info --fast" "$cmd" info --json --fast "$f"
  row "$g" "TagLib (accurate)" "$work/taglib_reader" --accurate "$f"
  row "$g" "mutagen" "$py" "$root/bench/mutagen_reader.py" "$f"
  measure_group
done

# A WMA tag change that fits: every file was written once before, so it has room
# (the Ogg rows follow below).
# The floor is a copy of the hour-long file to a fresh name.
for name in minute hour; do
  cp "$long/$name.wma" "$work/fit-$name.wma"
  "$cmd" set --title "Made room" "$work/fit-$name.wma" > /dev/null
done
# The rounds take turns: each writer has a copy of its own, so that none
# meets a file another one laid out.
cp "$work/fit-hour.wma" "$work/fit-hour-taglib.wma"
cp "$work/fit-hour.wma" "$work/fit-hour-mutagen.wma"
g="WMA tag change that fits, hour.wma"
row "$g" "cp to a new name (the floor)" "${floor_copy[@]}" "$long/hour.wma" "$floor"
row "$g" "sonometa2 set, 1-minute file" "$cmd" set --title "Title @RUN@" "$work/fit-minute.wma"
row "$g" "sonometa2 set, 60-minute file" "$cmd" set --title "Title @RUN@" "$work/fit-hour.wma"
row "$g" "TagLib, 60-minute file" "$work/taglib_set_title" "$work/fit-hour-taglib.wma" "TagLib @RUN@"
row "$g" "mutagen, 60-minute file" "$py" -c \
  'import sys, mutagen.asf as a; f = a.ASF(sys.argv[1]); f["Title"] = [sys.argv[2]]; f.save()' \
  "$work/fit-hour-mutagen.wma" "Title @RUN@"
measure_group
rm -f "$work"/floor.*

# An ID3v2 change that grows the tag: each run starts from the encoder's file,
# which has no room, and adds a long comment.
comment=$(head -c 6000 /dev/zero | tr '\0' 'c')
g="ID3v2 change that grows the tag, hour.mp3"
row "$g" "cp + sync to a new name (the floor)" "${floor_copy_sync[@]}" "$long/hour.mp3" "$floor"
# The fresh copy is flushed before the timing, so no write waits for its writeback.
prep="cp '$long/hour.mp3' '$work/grow.mp3' && sync '$work/grow.mp3'"
row "$g" "cp + sync + mv over the file (a replacing copy)" "${floor_replace[@]}" "$work/grow.mp3"
prep="cp '$long/hour.mp3' '$work/grow.mp3' && sync '$work/grow.mp3'"
row "$g" "sonometa2 set --tag-version 2" "$cmd" set --tag-version 2 --comments "$comment @RUN@" "$work/grow.mp3"
prep="cp '$long/hour.mp3' '$work/grow.mp3' && sync '$work/grow.mp3'"
row "$g" "mid3v2" mid3v2 --comment "$comment @RUN@" "$work/grow.mp3"
measure_group
rm -f "$work"/floor.* "$work"/grow.* "$work"/fit-*

# Peak memory from 1 MB to 1 GB (full walk), and per job on the corpus.
g="peak memory, full walk"
row "$g" "sonometa2 info, 1 MB MP3" "$cmd" info --json "$long/1mb.mp3"
row "$g" "sonometa2 info, 1 GB MP3" "$cmd" info --json "$long/1gb.mp3"
row "$g" "sonometa2 info, 60-minute Ogg" "$cmd" info --json "$long/hour.ogg"
row "$g" "sonometa2 info, 60-minute WMA" "$cmd" info --json "$long/hour.wma"
measure_group

. "$root/bench/flac_opus_rows.sh"
# Vorbis comment changes, each run another one so that no write finds the file
# already as wanted. The floors copy to a name that does not exist yet (the
# copies are removed after the group, not timed), and flush the copy as a
# rewrite does before it takes the original's place.
[ -f "$long/minute.ogg" ] || ffmpeg -v error -f lavfi -i "anoisesrc=color=pink:amplitude=0.2" -t 60 -ac 2 \
  -ar 44100 -f wav - | oggenc -Q -q 3 -t "Minute" - -o "$long/minute.ogg"
# A new title each run ("Title 1", "Title 2", ...), so that no write finds the
# file already as wanted; it fits the header pages once a first write left padding.
# Each writer has its own copy of the file with room, as for WMA.
for f in "$long/minute.ogg" "$long/hour.ogg"; do
  cp "$f" "$work/fit.ogg" && "$cmd" set --title "padding for the next time" "$work/fit.ogg" > /dev/null
  for peer in vorbiscomment taglib mutagen; do cp "$work/fit.ogg" "$work/fit-$peer.ogg"; done
  g="Vorbis comment change that fits, $(basename "$f")"
  row "$g" "cp to a new name (the floor)" "${floor_copy[@]}" "$f" "$floor"
  row "$g" "sonometa2 set (in place)" "$cmd" set --title "Title @RUN@" "$work/fit.ogg"
  row "$g" "vorbiscomment -w" vorbiscomment -w -t "TITLE=Another title @RUN@" "$work/fit-vorbiscomment.ogg"
  row "$g" "TagLib" "$work/taglib_set_title" "$work/fit-taglib.ogg" "TagLib @RUN@"
  row "$g" "mutagen" "$py" -c 'import sys, mutagen.oggvorbis as o; f = o.OggVorbis(sys.argv[1]); f["title"] = sys.argv[2]; f.save()' "$work/fit-mutagen.ogg" "mutagen @RUN@"
  measure_group
  rm -f "$work"/floor.* "$work"/fit-*.ogg
done
# A title of 100 KB on the encoder's file, which has no room: the header pages
# grow in number every run, so every audio page is renumbered. Each run starts
# from a fresh copy, flushed before the timing.
big=$(head -c 100000 /dev/zero | tr '\0' x)
g="Vorbis comment change that grows the header pages, hour.ogg"
row "$g" "cp + sync to a new name (the floor)" "${floor_copy_sync[@]}" "$long/hour.ogg" "$floor"
prep="cp '$long/hour.ogg' '$work/grow.ogg' && sync '$work/grow.ogg'"
row "$g" "cp + sync + mv over the file (a replacing copy)" "${floor_replace[@]}" "$work/grow.ogg"
prep="cp '$long/hour.ogg' '$work/grow.ogg' && sync '$work/grow.ogg'"
row "$g" "sonometa2 set (audio pages renumbered)" "$cmd" set --title "$big @RUN@" "$work/grow.ogg"
prep="cp '$long/hour.ogg' '$work/grow.ogg' && sync '$work/grow.ogg'"
row "$g" "TagLib" "$work/taglib_set_title" "$work/grow.ogg" "$big @RUN@"
prep="cp '$long/hour.ogg' '$work/grow.ogg' && sync '$work/grow.ogg'"
row "$g" "mutagen" "$py" -c 'import sys, mutagen.oggvorbis as o; f = o.OggVorbis(sys.argv[1]); f["title"] = sys.argv[2]; f.save()' "$work/grow.ogg" "$big @RUN@"
measure_group
rm -f "$work"/floor.* "$work/fit.ogg" "$work/grow.ogg"

# A library of 100k files (hard links to the small corpus), one job and eight.
g++ -O2 -o "$work/first_line_launcher" "$root/bench/first_line_launcher.cpp"
library=$("$py" "$root/bench/library_scan.py" "$work/first_line_launcher" "$cmd" "$small" "$work" 100000 "$runs")

# Where the small-file read spends its time.
profile=""
if perf record -q -F 4000 -o "$work/perf.data" -- "$cmd" info --json "${files[@]}" > /dev/null 2>&1; then
  profile=$(perf report -i "$work/perf.data" --no-children --sort symbol --percent-limit 1.5 2>/dev/null |
    grep -E '^ +[0-9]' | awk 'NR <= 15' | sed -E 's/^ +([0-9.]+%) +\[(.)\] +([^ ]+( [^ -][^ ]*)*).*$/| \1 | `\3` | \2 |/')
fi


# Sections other benchmarks wrote into the results stay after this run's.
kept=""
if [ -f "$root/bench/RESULTS.md" ]; then
  kept=$(awk '/^## / { keep = ($0 !~ /^## (Reading the figures|Profile of the small-file read|A library of 100k files)/) } keep' "$root/bench/RESULTS.md")
fi
{
  echo "# Speed against peers"
  echo
  echo "Made by \`bench/compare_peers.sh\` on $(date -u +%Y-%m-%d): $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo),"
  echo "$(uname -sr), load average $(cut -d' ' -f1-3 /proc/loadavg) when it ended, medians of $runs rounds"
  echo "(each round runs every row of a group once, in turn)."
  echo "Ratio: time over the first row of the group (TagLib for reading; \`cat\`, \`cp\` or \`cp\` + \`sync\`"
  echo "of the same file for the walk and the writes). The page cache is warm: every file was read before."
  echo
  echo "| measurement | program | seconds | ratio | peak KiB |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  echo
  echo "Peers: TagLib $(pkg-config --modversion taglib), mutagen $("$py" -c 'import mutagen; print(mutagen.version_string)'),"
  echo "$(vorbiscomment -V 2>&1 | sed -n 1p), $(mid3v2 --version 2>&1 | sed -n 1p)."
  echo
  echo "## A library of 100k files (sonometa2 info --json -r, output read from a pipe)"
  echo
  echo "Hard links to the small corpus, 100 to a folder; medians of $runs rounds. Ratios are over one job."
  echo
  echo "| jobs | records | µs/file | CPU µs/file | time ratio | CPU ratio | peak MiB | first line ms |"
  echo "|---|---|---|---|---|---|---|---|"
  echo "$library"
  if [ -n "$profile" ]; then
    echo
    echo "## Profile of the small-file read (sonometa2 info, one job, perf, own time)"
    echo
    echo "| share | function | k: kernel |"
    echo "|---|---|---|"
    echo "$profile"
  fi
  if [ -n "$kept" ]; then
    echo
    echo "$kept"
  fi
} > "$root/bench/RESULTS.md.new"
mv "$root/bench/RESULTS.md.new" "$root/bench/RESULTS.md"
echo "wrote bench/RESULTS.md" >&2
