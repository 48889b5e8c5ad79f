#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run.sh BUILD_DIR [CORPUS]
#
# Prints the speed figures of generation (the document alone, with its PDF, the workbook alone
# and all three from the same pass, in turn) and preview for the photo corpus that make-corpus.sh makes (default
# /tmp/mosaro-corpus), and for the sets that make-corpora.sh makes from it when they are there: the previews of the phone formats (once), the assorted
# formats (with BASELINE=OTHER_BUILD_DIR, the same set with that build's mosaro_bench in the
# same rounds, to compare two versions), and with
# SCALE=1 the documents of 100, 1000 and 3000 photos (once each; the 3000 take minutes). Each
# part runs in a process of its own,
# so that the peak memory it prints is its own, ROUNDS times (default 3); the round with the
# shortest wall time is printed, since other processes on the machine only ever add to it.
# Build the target mosaro_bench in BUILD_DIR first, in the build type the program ships in
# (RelWithDebInfo).
set -euo pipefail

BUILD=${1:?usage: run.sh BUILD_DIR [CORPUS]}
CORPUS=${2:-/tmp/mosaro-corpus}
ROUNDS=${ROUNDS:-3}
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

# The number on the line that starts with KEY in a part's output.
value() {
    awk -v key="$1" '{ name = substr($0, 1, 28); sub(/ +$/, "", name) } name == key { print $(NF - 1) }' <<<"$2"
}

# keep NAME KEY OUTPUT: the variable NAME takes OUTPUT, a round's output, when it holds none yet or
# one whose KEY is larger.
keep() {
    local -n held=$1
    if [[ -z $held ]] || awk -v a="$(value "$2" "$3")" -v b="$(value "$2" "$held")" 'BEGIN { exit !(a < b) }'; then
        held=$3
    fi
}

# best KEY ARGS...: the output of the round of `mosaro_bench ARGS` whose KEY is smallest; BENCH
# names the program.
best() {
    local key=$1 kept=''
    shift
    for ((round = 0; round < ROUNDS; round++)); do
        keep kept "$key" "$("${BENCH}" "$@")"
    done
    printf '%s\n' "$kept"
}

floor=$(best 'floor wall' floor "$CORPUS")
echo "$floor"
one=$(best wall generate "$CORPUS/jpeg" 1)
echo "$one"
# The document alone and the document with its PDF, round by round in turn, so that both meet the
# same load.
many='' both='' xlsx='' all=''
for ((round = 0; round < ROUNDS; round++)); do
    keep many wall "$("$BENCH" generate "$CORPUS/jpeg" "$THREADS")"
    keep both wall "$("$BENCH" both "$CORPUS/jpeg" "$THREADS")"
    keep xlsx wall "$("$BENCH" xlsx "$CORPUS/jpeg" "$THREADS")"
    keep all wall "$("$BENCH" all "$CORPUS/jpeg" "$THREADS")"
done
echo "$many"
echo "$both"
echo "$xlsx"
echo "$all"
best 'preview thumbnail (mean)' preview "$CORPUS"

awk -v floor="$(value 'floor wall' "$floor")" -v one="$(value wall "$one")" \
    -v many="$(value wall "$many")" -v threads="$THREADS" 'BEGIN {
    printf "generation / floor          %12.3f  (%d threads; target at most 0.7)\n", many / floor, threads
    printf "one thread / floor          %12.3f\n", one / floor
}'
awk -v docx="$(value wall "$many")" -v both="$(value wall "$both")" -v peak="$(value 'peak memory' "$both")" 'BEGIN {
    printf "both / document alone       %12.3f  (target at most 1.15)\n", both / docx
    printf "both: peak memory           %12.3f MiB  (target at most 300)\n", peak
}'
awk -v docx="$(value wall "$many")" -v xlsx="$(value wall "$xlsx")" -v all="$(value wall "$all")" \
    -v peak="$(value 'peak memory' "$xlsx")" 'BEGIN {
    printf "workbook / document alone   %12.3f  (target at most 1.2)\n", xlsx / docx
    printf "all three / document alone  %12.3f  (target at most 1.3)\n", all / docx
    printf "workbook: peak memory       %12.3f MiB  (target at most 300)\n", peak
}'

if [[ -d $CORPUS/assorted ]]; then
    cat "$CORPUS"/assorted/* > /dev/null
    assorted=$(best wall generate "$CORPUS/assorted" "$THREADS")
    echo "assorted formats: $assorted"
    if [[ -n ${BASELINE:-} ]]; then
        baseline=$(BENCH=$BASELINE/bench/mosaro_bench best wall generate "$CORPUS/assorted" "$THREADS")
        echo "assorted formats, baseline $BASELINE: $baseline"
        awk -v now="$(value wall "$assorted")" -v before="$(value wall "$baseline")" 'BEGIN {
            printf "assorted: this / baseline    %12.3f  (target at most 0.5)\n", now / before
        }'
    fi
fi

if [[ -d $CORPUS/phone ]]; then
    cat "$CORPUS"/phone/* > /dev/null
    "$BENCH" phones "$CORPUS"
fi

if [[ ${SCALE:-0} == 1 ]]; then
    declare -A scaled
    for count in 100 1000 3000; do
        [[ -d $CORPUS/scale-$count ]] || { echo "no $CORPUS/scale-$count: run make-corpora.sh" >&2; exit 1; }
        scaled[$count]=$(ROUNDS=1 best wall generate "$CORPUS/scale-$count" "$THREADS")
        echo "${scaled[$count]}"
    done
    awk -v hundred="$(value wall "${scaled[100]}")" -v thousand="$(value wall "${scaled[1000]}")" 'BEGIN {
        printf "1000 photos / 100 photos     %12.3f  (target at most 10.5)\n", thousand / hundred
    }'
    # The workbook keeps its pictures as files until it is written: its peak memory must not
    # grow with the list.
    for count in 100 1000; do
        ROUNDS=1 best wall xlsx "$CORPUS/scale-$count" "$THREADS"
    done
fi
echo "load average afterwards: $(cut -d' ' -f1-3 /proc/loadavg)"
