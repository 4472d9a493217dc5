#!/usr/bin/env bash
# Speed against peers, side by side in one run: reading a corpus of small
# tagged files, the exact duration of hour-long MP3 files, and tag rewrites of
# hour-long files, with peak memory. Medians of several runs, as ratios.
#
#   bench/compare_peers.sh [BUILD_DIR] [RUNS]
#
# Installs its peers (TagLib headers, mutagen, ffmpeg, sox, lame, vorbis-tools)
# itself; they are never needed to build or test the project. Writes
# bench/RESULTS.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
work=${BENCH_DIR:-$build/bench-peers}
cmd="$build/bin/sonometa2"
export VLM_REGISTRY=${VLM_REGISTRY:-$build/registry.reg}
mkdir -p "$work"

need=()
for p in ffmpeg sox lame vorbis-tools python3-mutagen libtag1-dev time g++; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi
# Debian's own interpreter, which has python3-mutagen.
py=/usr/bin/python3
g++ -O2 -o "$work/taglib_reader" "$root/bench/taglib_reader.cpp" $(pkg-config --cflags --libs taglib)

# --- the corpus -----------------------------------------------------------
small="$work/small"
if [ ! -f "$small/.done" ]; then
  rm -rf "$small" && mkdir -p "$small"
  for i in $(seq 1 60); do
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
long="$work/long"
mkdir -p "$long"
hour() { ffmpeg -v error -f lavfi -i "$1" -t 3600 -ac 2 -ar 44100 -f wav -; }
[ -f "$long/hour.mp3" ] || hour "sine=frequency=440" | lame --quiet -b 128 --tt "Long" --add-id3v2 - "$long/hour.mp3"
[ -f "$long/hour-vbr.mp3" ] || hour "sine=frequency=330" | lame --quiet -V 2 - "$long/hour-vbr.mp3"
# Noise, so the Vorbis stream has the size of music rather than of a tone.
[ -f "$long/hour.ogg" ] || hour "anoisesrc=color=pink:amplitude=0.2" | oggenc -Q -q 3 -t "Long" - -o "$long/hour.ogg"
files=( "$small"/*.wav "$small"/*.mp3 "$small"/*.ogg "$small"/*.wma "$small"/*.avi )

# --- measuring ------------------------------------------------------------
# median seconds and peak KiB of a command over $runs runs
measure() {
  local times=() mems=() out stats="$work/time.out"
  for _ in $(seq 1 "$runs"); do
    local start=$EPOCHREALTIME
    /usr/bin/time -o "$stats" -f "%M" "$@" > /dev/null 2>&1 || true
    local end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
    mems+=("$(tail -1 "$stats")")
  done
  local t m
  t=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  m=$(printf '%s\n' "${mems[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "$t $m"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) print "-"; else printf "%.2f", a / b }'; }

rows=()
base=0
# group, name, command...; the first row of a group is its base.
row() {
  local group=$1 name=$2; shift 2
  read -r t m < <(measure "$@")
  if [ "$group" != "${current_group:-}" ]; then
    current_group=$group
    base=$t
  fi
  rows+=("| $group | $name | $t | $(ratio "$t" "$base") | $m |")
  echo "$group / $name: ${t}s, ${m} KiB" >&2
}

# Reading the small corpus.
row "read ${#files[@]} small files" "sonometa2 info" "$cmd" info --json "${files[@]}"
row "read ${#files[@]} small files" "sonometa2 info --fast" "$cmd" info --json --fast "${files[@]}"
row "read ${#files[@]} small files" "sonometa2 info --jobs 4" "$cmd" info --json --jobs 4 "${files[@]}"
row "read ${#files[@]} small files" "TagLib" "$work/taglib_reader" "${files[@]}"
row "read ${#files[@]} small files" "mutagen" "$py" "$root/bench/mutagen_reader.py" "${files[@]}"
row "read ${#files[@]} small files" "ffprobe (one process per file)" \
  bash -c 'for f in "$@"; do ffprobe -v error -show_format "$f"; done' _ "${files[@]}"

# Exact duration of hour-long MP3 files: the frame walk against reading the file once.
for f in "$long/hour.mp3" "$long/hour-vbr.mp3"; do
  g="exact duration, $(basename "$f") ($(( $(stat -c %s "$f") / 1048576 )) MiB)"
  row "$g" "cat (the floor)" cat "$f"
  row "$g" "sonometa2 info (full frame walk)" "$cmd" info --json "$f"
  row "$g" "sonometa2 info --fast" "$cmd" info --json --fast "$f"
  row "$g" "TagLib (accurate)" "$work/taglib_reader" --accurate "$f"
  row "$g" "mutagen" "$py" "$root/bench/mutagen_reader.py" "$f"
  row "$g" "ffprobe" ffprobe -v error -show_format "$f"
done

# Rewriting tags of hour-long files against copying them.
cp "$long/hour.mp3" "$work/rw.mp3"
cp "$long/hour.ogg" "$work/rw.ogg"
g="ID3v2 rewrite, hour.mp3"
row "$g" "cp (the floor)" cp "$long/hour.mp3" "$work/copy.mp3"
row "$g" "sonometa2 set --tag-version 2" "$cmd" set --tag-version 2 --title "A new title" "$work/rw.mp3"
row "$g" "mid3v2" mid3v2 -t "A new title" "$work/rw.mp3"
g="Vorbis comment rewrite, hour.ogg"
row "$g" "cp (the floor)" cp "$long/hour.ogg" "$work/copy.ogg"
row "$g" "sonometa2 set" "$cmd" set --title "A new title" "$work/rw.ogg"
row "$g" "vorbiscomment -w" vorbiscomment -w -t "TITLE=A new title" "$work/rw.ogg"
rm -f "$work/copy.mp3" "$work/copy.ogg"

# Vorbis comment changes, each run another one so that no write finds the file
# already as wanted. The floors copy to a name that does not exist yet (the
# copies are removed after the group, not timed), and flush the copy as a
# rewrite does before it takes the original's place.
[ -f "$long/minute.ogg" ] || ffmpeg -v error -f lavfi -i "anoisesrc=color=pink:amplitude=0.2" -t 60 -ac 2 \
  -ar 44100 -f wav - | oggenc -Q -q 3 -t "Minute" - -o "$long/minute.ogg"
export cmd work
fresh_cp='c=$(mktemp -u "$work/floor.XXXXXX"); cp "$1" "$c"'
fresh_cp_sync='c=$(mktemp -u "$work/floor.XXXXXX"); cp "$1" "$c" && sync "$c"'
# A new title each run (fits the header pages once a first write left padding).
next_title='n=$(( $(cat "$work/n" 2>/dev/null || echo 0) + 1 )); echo $n > "$work/n"; "$cmd" set --title "Title $n" "$1"'
# Each run one more field of 100 KB: the header pages grow every time.
grow_tags='n=$(( $(cat "$work/g" 2>/dev/null || echo 0) + 1 )); echo $n > "$work/g"; big=$(head -c 100000 /dev/zero | tr "\0" x)
  args=(); for o in --title --artist --album --comments --composer --copyright --url; do
  [ ${#args[@]} -lt $((2 * n)) ] && args+=("$o" "$big$n"); done; "$cmd" set "${args[@]}" "$1"'
for f in "$long/minute.ogg" "$long/hour.ogg"; do
  cp "$f" "$work/fit.ogg" && "$cmd" set --title "padding for the next time" "$work/fit.ogg" > /dev/null
  g="Vorbis comment change that fits, $(basename "$f")"
  row "$g" "cp to a new name (the floor)" bash -c "$fresh_cp" _ "$f"
  row "$g" "sonometa2 set (in place)" bash -c "$next_title" _ "$work/fit.ogg"
  row "$g" "vorbiscomment -w" vorbiscomment -w -t "TITLE=Another title" "$work/fit.ogg"
  row "$g" "mutagen" "$py" -c 'import sys, mutagen.oggvorbis as o; f = o.OggVorbis(sys.argv[1]); f["title"] = "mutagen"; f.save()' "$work/fit.ogg"
  rm -f "$work"/floor.* "$work/n"
done
cp "$long/hour.ogg" "$work/grow.ogg"
g="Vorbis comment change that grows the header pages, hour.ogg"
row "$g" "cp + sync to a new name (the floor)" bash -c "$fresh_cp_sync" _ "$long/hour.ogg"
row "$g" "sonometa2 set (audio pages renumbered)" bash -c "$grow_tags" _ "$work/grow.ogg"
rm -f "$work"/floor.* "$work/g" "$work/fit.ogg" "$work/grow.ogg"

{
  echo "# Speed against peers"
  echo
  echo "Made by \`bench/compare_peers.sh\` on $(date -u +%Y-%m-%d): $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo),"
  echo "$(uname -sr), medians of $runs runs. Ratio: time over the first row of the group"
  echo "(for reading, this component; for the walk and rewrites, \`cat\`/\`cp\` of the same file)."
  echo "The page cache is warm: every file was read before."
  echo
  echo "| measurement | program | seconds | ratio | peak KiB |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  echo
  echo "Peers: TagLib $(pkg-config --modversion taglib), mutagen $("$py" -c 'import mutagen; print(mutagen.version_string)'),"
  echo "$(ffprobe -version | head -1 | cut -d' ' -f1-3), $(vorbiscomment -V 2>&1 | head -1)."
} > "$root/bench/RESULTS.md"
echo "wrote bench/RESULTS.md" >&2
