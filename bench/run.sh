#!/usr/bin/env bash
# run.sh BUILD_DIR [CORPUS]
#
# Prints the speed figures of generation and preview for the photo corpus that
# make-corpus.sh makes (default /tmp/mosaro-corpus), each part in a process of its own so
# that its peak memory is its own. Build the target mosaro_bench in BUILD_DIR first, with
# the build type the program ships in (RelWithDebInfo). Run it on a quiet machine: the wall
# times count every other process's work too.
set -euo pipefail

BUILD=${1:?usage: run.sh BUILD_DIR [CORPUS]}
CORPUS=${2:-/tmp/mosaro-corpus}
BENCH=$BUILD/bench/mosaro_bench
[[ -x $BENCH ]] || { echo "no $BENCH: build the target mosaro_bench" >&2; exit 1; }
[[ -d $CORPUS/jpeg ]] || { echo "no corpus in $CORPUS: run make-corpus.sh" >&2; exit 1; }

export QT_QPA_PLATFORM=offscreen
THREADS=$(nproc)

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')," \
     "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"

# The photos come from the page cache in every part, as they would after the first run.
cat "$CORPUS"/jpeg/* > /dev/null

value() { awk -v key="$1" '$0 ~ "^" key " " { print $(NF - 1) }' <<<"$2"; }

floor=$("$BENCH" floor "$CORPUS")
echo "$floor"
one=$("$BENCH" generate "$CORPUS" 1)
echo "$one"
many=$("$BENCH" generate "$CORPUS" "$THREADS")
echo "$many"
"$BENCH" preview "$CORPUS"

awk -v floor="$(value 'floor wall' "$floor")" -v one="$(value wall "$one")" \
    -v many="$(value wall "$many")" -v threads="$THREADS" 'BEGIN {
    printf "generation / floor          %12.3f  (%d threads; target at most 0.7)\n", many / floor, threads
    printf "one thread / floor          %12.3f\n", one / floor
}'
