# What the benchmark scripts share (sourced after they set $work): medians,
# ratios and the floors that writes are set beside.

# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Seconds from one $EPOCHREALTIME to another.
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }
# A time over its group's base; "-" without a base.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) print "-"; else printf "%.2f", a / b }'; }

# The floors of a write, as commands that take the file and a name that does
# not exist yet: a plain copy, and that copy flushed, as a rewrite flushes it
# before it takes the original's place. The copy is one `cp` process, with no
# shell around it; the flushed one needs the shell that runs `cp` and `sync`.
# Give them "$floor" as the name (a new one each run); the copies are
# $work/floor.*: remove them after the group, outside the timing.
export work
floor_copy=(cp)
floor_copy_sync=(sh -c 'cp "$1" "$2" && sync "$2"' _)
# A rewrite by copy also puts its copy in the file's place, and the file
# system frees the replaced one's blocks then: this floor copies the file
# beside itself, flushes the copy and renames it over the file.
floor_replace=(sh -c 'cp "$1" "$1.copy" && sync "$1.copy" && mv "$1.copy" "$1"' _)
floor="$work/floor.@RUN@"
