#!/usr/bin/env bash
# Runs every fuzz target for a fixed time, seeded with the test fixtures of
# its format. Usage: fuzz/run_all.sh BUILD_DIR [SECONDS_PER_TARGET]
# Fails on the first finding; crash inputs are kept in BUILD_DIR/fuzz-findings.
set -euo pipefail
build=${1:?build directory}
seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
findings="$build/fuzz-findings"
# The scratch files go to memory where it can be had: the writers flush what
# they write, which on a disk slows their targets tenfold.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=$(mktemp -d /dev/shm/vlmfuzz.XXXXXX)
  trap 'rm -rf "$TMPDIR"' EXIT
fi
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$findings"

seed_dir() {
  case "$1" in
    wave*|broadcast*) echo wave ;;
    aiff*) echo aiff ;;
    mpeg*|id3*) echo mpeg ;;
    ogg*) echo ogg ;;
    musepack*|mpc*|apev2*) echo musepack ;;
    flac*) echo flac ;;
    comment_writers*) echo flac opus ;;
    opus*) echo opus ;;
    mp4*|ilst*|moov*) echo mp4 ;;
    avi*) echo avi ;;
    chunk_walk*|ds64*) echo wave avi ;;
    asf*|wma*) echo wmameta ;;
    *) echo "" ;;
  esac
}

status=0
for target in "$build"/bin/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  for dir in $(seed_dir "$name"); do
    seeds="$root/tests/fixtures/$dir"
    [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    # Hostile files (huge counts, runs of empty chunks, sizes at their maxima).
    [ -d "$seeds/hostile" ] && cp -n "$seeds"/hostile/*.* "$corpus"/ 2>/dev/null || true
  done
  echo "== $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/$name-" -print_final_stats=1 "$corpus" > "$build/$name.log" 2>&1; then
    echo "!! $name found a fault; see $build/$name.log and $findings"
    tail -40 "$build/$name.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$build/$name.log" | tail -2 || true
  fi
done
exit $status
