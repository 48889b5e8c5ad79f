#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# fuzz.sh [SECONDS]
# Builds the fuzz targets (sanitize preset, clang), makes their seeds and runs each for SECONDS
# (default 60), then prints the executions of each. A crash, hang, leak or runaway allocation is
# kept in build-sanitize/findings/<target>/ with the target's log beside it, and makes the script
# fail after every target has run. The corpora in build-sanitize/corpus/ grow from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-sanitize

scripts/install-deps.sh
scripts/install-fuzz-deps.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target mosaro_fuzzers
scripts/fuzz-seeds.sh "$build"

# Qt's own warnings about broken images would flood the logs and slow the runs.
export QT_LOGGING_RULES='*.warning=false'
export QT_QPA_PLATFORM=offscreen
# The targets hand their inputs over as files, in a temporary folder of this run's own that goes
# at the end, also what a crashed target left; in memory when possible, since that costs far less.
memory=/dev/shm
[[ -d $memory && -w $memory ]] || memory=${TMPDIR:-/tmp}
TMPDIR=$(mktemp -d "$memory/mosaro-fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

# Options of single targets.
declare -A options=(
    # QSettings keeps every file that it read in a process-wide cache, so each run ends with
    # more allocations than frees and libFuzzer would search the whole heap for leaks after
    # each one, at an eighth of the speed. The sanitized test suite checks the store for leaks.
    [settingsstore]=-detect_leaks=0
    # Qt converts and scales large pictures on threads of its own pool. LeakSanitizer's tracer
    # has crashed (signal 11 inside the tracer, no leak reported) while those threads ended, at
    # the end of a run on a loaded machine; the sanitized test suite checks image preparation for
    # leaks instead.
    [imagepreparation]=-detect_leaks=0
)
# LeakSanitizer's own options of single targets: its check at the end of the run.
declare -A asanOptions=(
    [imagepreparation]=detect_leaks=0
)

failed=()
summary=()
for fuzzer in "$build"/fuzz/*_fuzzer; do
    target=$(basename "$fuzzer" _fuzzer)
    findings=$build/findings/$target
    log=$build/findings/$target.log
    mkdir -p "$findings" "$build/corpus/$target"
    echo "== $target: ${seconds}s"
    status=0
    ASAN_OPTIONS=${asanOptions[$target]:-} \
        "$fuzzer" "$build/corpus/$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" ${options[$target]:-} \
        >"$log" 2>&1 || status=$?
    executions=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
    corpusSize=$(find "$build/corpus/$target" -type f | wc -l)
    line=$(printf '%-18s %12s executions  %6s inputs in corpus' "$target" "${executions:-?}" \
        "$corpusSize")
    if ((status != 0)); then
        line+="  FAILED (exit $status, see $log)"
        failed+=("$target")
        grep -m1 -E 'ERROR: |property broken|Test unit written' "$log" || true
    fi
    summary+=("$line")
done

echo
printf '%s\n' "${summary[@]}"
if ((${#failed[@]} > 0)); then
    echo "findings in: ${failed[*]}"
    exit 1
fi
