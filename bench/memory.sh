#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# memory.sh CLI [CORPUS] [COUNTS...]
#
# Peak resident memory (and times) of mosaro-cli, the program CLI, for the scale-N lists that
# make-corpora.sh makes in CORPUS (default /tmp/mosaro-corpus; COUNTS default 100 1000) and for
# its assorted set: for each, `--format docx`, then `--format pdf`, with the settings a fresh
# user has (a home of its own), 2 x 2 on A4 with captions and auto rotation, saved into a
# temporary folder. One line per run: format, photos, wall, user and system seconds, peak
# resident memory in KiB and the growth per photo against the first count. FORMATS="docx pdf"
# by default; TEMPLATE, the template.docx beside CLI by default (as a build lays it out).
set -euo pipefail

CLI=${1:?usage: memory.sh CLI [CORPUS] [COUNTS...]}
CORPUS=${2:-/tmp/mosaro-corpus}
shift $(($# > 1 ? 2 : 1))
COUNTS=("$@")
((${#COUNTS[@]})) || COUNTS=(100 1000)
FORMATS=${FORMATS:-docx pdf}
TEMPLATE=${TEMPLATE:-$(dirname "$CLI")/template.docx}
[[ -f $TEMPLATE ]] || { echo "no $TEMPLATE: give TEMPLATE" >&2; exit 1; }

export QT_QPA_PLATFORM=offscreen
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME" "$WORK/out"

echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %-9s %9s %9s %9s %12s %14s\n' format photos wall user system "peak KiB" "KiB per photo"

# run FORMAT NAME FOLDER: one mosaro-cli run on the photos of FOLDER, listed in a list file.
run() {
    local format=$1 name=$2 folder=$3
    find "$folder" -maxdepth 1 -type f | sort > "$WORK/list.txt"
    rm -rf "$WORK/out" && mkdir -p "$WORK/out"
    /usr/bin/time -f '%e %U %S %M' -o "$WORK/time" "$CLI" --format "$format" --paper A4 \
        --orientation portrait --rows 2 --columns 2 --caption '(%N) %F' --rotate \
        --template "$TEMPLATE" --output-dir "$WORK/out" --on-clash overwrite "$WORK/list.txt" \
        > /dev/null 2> "$WORK/errors" || { cat "$WORK/errors" >&2; exit 1; }
    read -r wall user system peak < "$WORK/time"
    echo "$wall $user $system $peak"
}

for format in $FORMATS; do
    first='' firstPeak=''
    for count in "${COUNTS[@]}"; do
        folder=$CORPUS/scale-$count
        [[ -d $folder ]] || { echo "no $folder: run make-corpora.sh" >&2; exit 1; }
        read -r wall user system peak <<<"$(run "$format" "$count" "$folder")"
        growth=''
        if [[ -n $first ]]; then
            growth=$(awk -v a="$firstPeak" -v b="$peak" -v m="$first" -v n="$count" \
                'BEGIN { printf "%.2f", (b - a) / (n - m) }')
        else
            first=$count firstPeak=$peak
        fi
        printf '%-6s %-9s %9s %9s %9s %12s %14s\n' "$format" "$count" "$wall" "$user" "$system" "$peak" "$growth"
    done
    if [[ -d $CORPUS/assorted ]]; then
        read -r wall user system peak <<<"$(run "$format" assorted "$CORPUS/assorted")"
        printf '%-6s %-9s %9s %9s %9s %12s\n' "$format" assorted "$wall" "$user" "$system" "$peak"
    fi
done
echo "load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
