# FLAC and Ogg Opus rows of bench/compare_peers.sh (sourced there, after its
# measuring helpers): reading small tagged files, reading hour-long files
# (only the metadata blocks, or the first pages and the last one), and a
# comment change that fits the padding of an hour-long file, against cp.
fo="$work/flac-opus"
if [ ! -f "$fo/.done" ]; then
  rm -rf "$fo" && mkdir -p "$fo"
  for i in $(seq 1 60); do
    sec=$(( (i % 7) + 2 ))
    ffmpeg -v error -f lavfi -i "sine=frequency=$((200 + i)):duration=$sec" -ac 2 -ar 44100 "$fo/src.wav" -y
    flac -s -f -T "TITLE=Title $i" -T "ARTIST=Artist $i" -T ALBUM=Album -T DATE=2024 -T TRACKNUMBER=$i \
      -o "$fo/f$i.flac" "$fo/src.wav"
    opusenc --quiet --title "Title $i" --artist "Artist $i" --album Album --date 2024 --tracknumber $i \
      "$fo/src.wav" "$fo/p$i.opus"
  done
  hour() { ffmpeg -v error -f lavfi -i "$1" -t 3600 -ac 2 -ar 44100 -f wav -; }
  hour "anoisesrc=color=pink:amplitude=0.05" | flac -s -f -T TITLE=Long -o "$fo/hour.flac" -
  hour "anoisesrc=color=pink:amplitude=0.2" | opusenc --quiet --bitrate 96 --title Long - "$fo/hour.opus"
  rm -f "$fo/src.wav"
  touch "$fo/.done"
fi
fo_small=( "$fo"/f*.flac "$fo"/p*.opus )
g="read ${#fo_small[@]} small FLAC and Opus files"
row "$g" "TagLib" "$work/taglib_reader" "${fo_small[@]}"
row "$g" "sonometa2 info" "$cmd" info --json "${fo_small[@]}"
row "$g" "mutagen" "$py" "$root/bench/mutagen_reader.py" "${fo_small[@]}"
measure_group
for f in "$fo/hour.flac" "$fo/hour.opus"; do
  g="read $(basename "$f") ($(( $(stat -c %s "$f") / 1048576 )) MiB)"
  row "$g" "TagLib" "$work/taglib_reader" "$f"
  row "$g" "sonometa2 info" "$cmd" info --json "$f"
  row "$g" "mutagen" "$py" "$root/bench/mutagen_reader.py" "$f"
  measure_group
done
# Each run sets another title, so that every run writes; the floor copies to
# a name that does not exist yet. Each writer has its own copy of the file.
for writer in sonometa2 metaflac mutagen; do cp "$fo/hour.flac" "$work/rw-$writer.flac"; done
for writer in sonometa2 mutagen; do cp "$fo/hour.opus" "$work/rw-$writer.opus"; done
g="comment change that fits, hour.flac"
row "$g" "cp to a new name (the floor)" "${floor_copy[@]}" "$fo/hour.flac" "$floor"
row "$g" "sonometa2 set" "$cmd" set --title "A new title @RUN@" "$work/rw-sonometa2.flac"
row "$g" "metaflac --set-tag" metaflac --remove-tag=TITLE --set-tag="TITLE=metaflac @RUN@" "$work/rw-metaflac.flac"
row "$g" "mutagen" "$py" -c 'import sys, mutagen; f = mutagen.File(sys.argv[1]); f["title"] = sys.argv[2]; f.save()' \
  "$work/rw-mutagen.flac" "mutagen @RUN@"
measure_group
rm -f "$work"/floor.*
g="comment change that fits, hour.opus"
row "$g" "cp to a new name (the floor)" "${floor_copy[@]}" "$fo/hour.opus" "$floor"
row "$g" "sonometa2 set" "$cmd" set --title "A new title @RUN@" "$work/rw-sonometa2.opus"
row "$g" "mutagen" "$py" -c 'import sys, mutagen; f = mutagen.File(sys.argv[1]); f["title"] = sys.argv[2]; f.save()' \
  "$work/rw-mutagen.opus" "mutagen @RUN@"
measure_group
rm -f "$work"/floor.* "$work"/rw-*
