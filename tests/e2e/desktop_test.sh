#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# desktop_test.sh MOSARO DRAG_SOURCE SCREENSHOT_FOLDER
# The built program on a real X display (Xvfb with openbox), driven the way a person drives it:
# keys and clicks through xdotool, the list's thumbnails seen and switched off from its menu, an
# image on the real X clipboard (xclip), files dragged from a second program (once a thousand at a
# time), an entry dragged to another place in the list, a remark typed under the list, the
# success box answered with Return, a double-click on ワード生成, exit through 終了 and through the
# window manager's close, a project saved with Ctrl+S and given to the next run, which makes the
# same document and its Excel workbook from the list's context menu, 台帳 picked from its
# drop-down, a field added in 台帳の項目 and typed once for two photos, a run killed with SIGKILL after a remark and its work restored with Return at the next
# start. Screenshots of each step stay in SCREENSHOT_FOLDER. Every wait for a window, a file,
# a process or the list's count polls; the only pauses pace the drags' motion. The count is what
# the window's label shows, read from the program's debug log.
set -euo pipefail

mosaro="$1"
drag_source="$2"
shots="$3"

for tool in Xvfb openbox xdotool xclip import convert unzip; do
    command -v "$tool" >/dev/null || {
        echo "missing $tool: run scripts/install-deps.sh"
        exit 1
    }
done

work="$(mktemp -d)"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$shots"
mkdir -p "$shots"

step=0
shoot() {
    step=$((step + 1))
    import -window root "$shots/$(printf '%02d' "$step")-$1.png" 2>/dev/null || true
}

fail() {
    echo "FAIL: $*"
    shoot failure
    for log in "$work"/*.log; do
        echo "--- $(basename "$log")"
        cat "$log"
    done
    exit 1
}

# Polls until the command succeeds, for at most LIMIT seconds.
wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}

visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
has_window() { [[ -n "$(visible_window "$1")" ]]; }
no_window() { [[ -z "$(visible_window "$1")" ]]; }
# In front and holding the keyboard: the window manager activated it and gave it the X focus.
is_active() {
    local id
    id="$(visible_window "$1")"
    [[ -n "$id" && "$(xdotool getactivewindow 2>/dev/null)" == "$id" &&
        "$(xdotool getwindowfocus 2>/dev/null)" == "$id" ]]
}
exists() { [[ -e "$1" ]]; }
# The list shows N entries: dropped files reach it at the next drop poll, not with the drop.
list_holds() { [[ "$(grep -o 'the list holds [0-9]* images' "$2" | tail -1)" == "the list holds $1 images" ]]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

MAIN='^モサロ \(ミロスタ\)'
BOX='^モサロ$'

# --- the desktop: a display of this run's own, and a window manager ---------------------------
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

export QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="mosaro.debug=true"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp1"
mkdir -p "$HOME/Desktop" "$TMPDIR" "$work/photos"
unset LANGUAGE
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Each photo a colour of its own: two photos of one colour would be one picture to a workbook,
# which keeps identical pictures once.
red=$((RANDOM % 64))
for name in a b c d; do
    convert -size 320x240 "xc:#$(printf '%02x' "$red")4080" "$work/photos/$name.png"
    red=$((red + 64))
done
convert -size 64x48 xc:blue "$work/clip.png"
settings="$XDG_CONFIG_HOME/Brenwick/Mosaro.ini"

# Presses at the screen's point SX,SY and lets go at TX,TY. The drag moves through the screen as a
# hand does, a motion event at a time, and rests on the target a moment for it to answer the drag.
hand_drag() {
    local sx=$1 sy=$2 tx=$3 ty=$4
    xdotool mousemove "$sx" "$sy" mousedown 1
    for i in $(seq 1 20); do
        xdotool mousemove $((sx + (tx - sx) * i / 20)) $((sy + (ty - sy) * i / 20))
        sleep 0.02
    done
    for i in $(seq 1 10); do
        xdotool mousemove $((tx + i % 2)) "$ty"
        sleep 0.05
    done
    xdotool mouseup 1
}

# Drags the files named from a program of the tests' own onto the point X,Y of the main window.
drags=0
drag_onto() {
    local x=$1 y=$2
    shift 2
    drags=$((drags + 1))
    local out="$work/drag$drags.out"
    "$drag_source" "$@" >"$out" 2>&1 &
    local source=$!
    pids+=("$source")
    wait_for 30 has_window '^mosaro-e2e-drag-source$' || fail "the drag source did not appear"
    local from
    from="$(visible_window '^mosaro-e2e-drag-source$')"
    eval "$(xdotool getwindowgeometry --shell "$from")"
    local sx=$((X + WIDTH / 2)) sy=$((Y + HEIGHT / 2))
    eval "$(xdotool getwindowgeometry --shell "$main")"
    local tx=$((X + x)) ty=$((Y + y))
    hand_drag "$sx" "$sy" "$tx" "$ty"
    wait_for 30 grep -q "^drop " "$out" || fail "the drag did not end"
    grep -q "^drop accepted" "$out" || fail "the drop was refused: $(cat "$out")"
}

# Drags inside the main window from its point X1,Y1 to X2,Y2, the points as its clicks name them.
drag_within() {
    eval "$(xdotool mousemove --window "$main" "$1" "$2" getmouselocation --shell)"
    local sx=$X sy=$Y
    eval "$(xdotool mousemove --window "$main" "$3" "$4" getmouselocation --shell)"
    hand_drag "$sx" "$sy" "$X" "$Y"
}

# --- the first run: greeting, paste, drops, generation, 終了 -------------------------------------
"$mosaro" "$work/photos/a.png" "$work/photos/b.png" >"$work/mosaro1.log" 2>&1 &
app=$!
pids+=("$app")
wait_for 60 is_active "$BOX" || fail "no greeting in front"
shoot greeting
xdotool key Return
wait_for 30 no_window "$BOX" || fail "Return did not answer the greeting"
main="$(visible_window "$MAIN")"
[[ -n "$main" ]] || fail "no main window"

# The list's rows show thumbnails: a screenshot of the window holds each photo's colour in a
# square of its own (64 x 48 pixels, most of them at the least). サムネイルを表示, the last entry of the
# list's menu, taken with the keys, leaves the paths alone, one line each, where the clicks below
# find them.
pixels_of() {
    local hex
    hex="$(convert "$work/photos/$1.png" -format '%[hex:p{0,0}]' info:)"
    grep -i "#${hex:0:6}" <<<"$2" | awk -F: '{ print $1 + 0 }' | head -1
}
thumbnails_shown() {
    import -window "$main" "$work/list.png" 2>/dev/null || return 1
    local counts
    counts="$(convert "$work/list.png" -format %c histogram:info:-)"
    for photo in a b; do
        (($(pixels_of "$photo" "$counts") + 0 >= 2500)) || return 1
    done
}
thumbnails_gone() { ! thumbnails_shown; }
wait_for 30 thumbnails_shown || fail "the list's rows show no thumbnails of a.png and b.png"
shoot thumbnails
xdotool mousemove --window "$main" 360 224 click 3
xdotool key Up Return
wait_for 30 thumbnails_gone || fail "サムネイルを表示 did not switch the thumbnails off"

# One paste with the list focused gives one entry.
xclip -quiet -selection clipboard -t image/png -i "$work/clip.png" >/dev/null 2>&1 &
pids+=($!)
xdotool mousemove --window "$main" 360 224 click 1
xdotool key ctrl+v
log1="$work/mosaro1.log"
wait_for 30 list_holds 3 "$log1" || fail "Ctrl+V added no entry"
[[ -e "$TMPDIR/Image-1.png" ]] || fail "Ctrl+V wrote no file"
shoot pasted

drag_onto 360 274 "$work/photos/c.png"
wait_for 30 list_holds 4 "$log1" || fail "the drop on the list added no entry"
# On 出力ファイル名, offering the file as text too: the file joins the list, the field stays.
drag_onto 560 68 "$work/photos/d.png"
wait_for 30 list_holds 5 "$log1" || fail "the drop on 出力ファイル名 added no entry"
shoot dropped

# The first entry dragged below the last one: the document's captions follow the new order.
drag_within 360 209 360 314
shoot reordered

# ワード生成 through the keys, with a remark on the way: a click on the list's second entry, Tab
# into 備考:, two lines typed (Return starts the second), and six Tabs on from there reach
# ワード生成, which Space presses.
xdotool mousemove --window "$main" 360 224 click 1
xdotool key Tab
xdotool type --delay 20 "North wall"
xdotool key Return
xdotool type --delay 20 "crack 2mm"
shoot remark
for i in 1 2 3 4 5 6; do xdotool key Tab; done
xdotool key space
document="$HOME/Desktop/写真一覧.docx"
wait_for 90 exists "$document" || fail "no document"
wait_for 30 is_active "$BOX" || fail "no success box in front"
shoot success
xdotool key Return
wait_for 30 no_window "$BOX" || fail "Return did not answer the success box"
pictures="$(unzip -l "$document" | grep -c 'word/media/' || true)"
[[ "$pictures" == 5 ]] || fail "the document holds $pictures pictures, not 5"
# The remark under its picture, each of its lines.
body="$(unzip -p "$document" word/document.xml)"
[[ "$body" == *"North wall"* && "$body" == *"crack 2mm"* ]] || fail "the document holds no remark"
captions="$(grep -o '([0-9]) [A-Za-z0-9-]*' <<<"$body" | tr '\n' ' ')"
[[ "$captions" == "(1) b (2) Image-1 (3) c (4) d (5) a " ]] || fail "the captions run: $captions"
[[ ! -e "$TMPDIR/Image-2.png" ]] || fail "one Ctrl+V pasted more than once"

# 作業の保存... through Ctrl+S: the name typed into the save dialog, Return saves, and the title
# names the project.
xdotool key ctrl+s
wait_for 30 is_active '^作業の保存$' || fail "Ctrl+S showed no save dialog in front"
shoot project-dialog
xdotool type --delay 20 "$work/report"
xdotool key Return
wait_for 30 exists "$work/report.mosaro" || fail "the project was not saved"
wait_for 30 has_window '^report - モサロ' || fail "the title does not name the project"

# 終了: the button after ワード生成, asking nothing with the project saved.
xdotool key Tab space
wait_for 30 ended "$app" || fail "終了 did not end the program"
[[ -s "$settings" ]] || fail "終了 stored no settings"

# --- the second run: a double-click, a paste, then the window manager's close --------------------
export TMPDIR="$work/tmp2"
mkdir -p "$TMPDIR"
rm "$settings"
printf '[General]\nauto_rotation_value=yes\n' >"$settings"
"$mosaro" "$work/photos/a.png" >"$work/mosaro2.log" 2>&1 &
app=$!
pids+=("$app")
wait_for 60 is_active "$MAIN" || fail "the window did not come to the front again"
main="$(visible_window "$MAIN")"

# 台帳 picked on レイアウト: with a click and Down, Return: in its drop-down when the click has
# opened it, else in the focused field itself; either way the next choice, 台帳.
xdotool mousemove --window "$main" 239 116 click 1
xdotool key Down Return
shoot ledger-chosen

# A double-click on ワード生成 makes one document.
rm "$document"
xdotool mousemove --window "$main" 548 447 click --repeat 2 --delay 80 1
wait_for 90 exists "$document" || fail "the double-click made no document"
wait_for 30 is_active "$BOX" || fail "no success box in front after the double-click"
shoot double-click
xdotool key Return
wait_for 30 no_window "$BOX" || fail "a second box followed the double-click"
documents="$(ls "$HOME/Desktop")"
[[ "$documents" == "写真一覧.docx" ]] || fail "the double-click made: $documents"
# The ledger: the picture's row kept whole, beside its fields.
ledger="$(unzip -p "$document" word/document.xml)"
[[ "$ledger" == *"<w:cantSplit/>"* && "$ledger" == *"番号"* && "$ledger" == *"備考"* ]] ||
    fail "the stored layout 台帳 did not make a ledger"

xdotool mousemove --window "$main" 360 224 click 1
xdotool key ctrl+v
wait_for 30 list_holds 2 "$work/mosaro2.log" || fail "Ctrl+V added no entry in the second run"
[[ -e "$TMPDIR/Image-1.png" ]] || fail "Ctrl+V wrote no file in the second run"

# 台帳の項目..., the button beside レイアウト:, adds the field Kind typed into its dialog (Return
# adds the name, Return again with nothing typed closes it); both photos selected in the list with
# Ctrl+A, Tab reaches the field's box under the list, where one value typed goes to both; seven
# Tabs on, past 備考:, reach ワード生成. The ledger holds the field beside each picture.
rm "$document"
xdotool mousemove --window "$main" 326 113 click 1
wait_for 30 is_active '^台帳の項目$' || fail "台帳の項目... showed no dialog in front"
xdotool type --delay 20 "Kind"
xdotool key Return
shoot field-added
xdotool key Return
wait_for 30 no_window '^台帳の項目$' || fail "Return with no name typed did not close the fields' dialog"
xdotool mousemove --window "$main" 360 224 click 1
xdotool key ctrl+a Tab
xdotool type --delay 20 "kiso"
shoot field-typed
xdotool key Tab Tab Tab Tab Tab Tab Tab space
wait_for 90 exists "$document" || fail "ワード生成 after the field's value made no document"
wait_for 30 is_active "$BOX" || fail "no success box in front after the field's value"
xdotool key Return
wait_for 30 no_window "$BOX" || fail "Return did not answer the success box of the fields"
ledger="$(unzip -p "$document" word/document.xml)"
labels="$(grep -o '>Kind<' <<<"$ledger" | wc -l)"
values="$(grep -o '>kiso<' <<<"$ledger" | wc -l)"
[[ "$labels" == 2 && "$values" == 2 ]] ||
    fail "the ledger holds the field $labels times and its value $values times, not 2 and 2"

# A thousand files dragged at once all join the list.
mkdir -p "$work/many"
for i in $(seq -w 1 1000); do ln "$work/photos/b.png" "$work/many/photo$i.png"; done
drag_onto 360 274 "$work"/many/*.png
wait_for 60 list_holds 1002 "$work/mosaro2.log" || fail "the drag of 1000 files added: $(grep -o 'the list holds [0-9]*' "$work/mosaro2.log" | tail -1)"
shoot thousand-dropped
shoot before-close
xdotool key alt+F4
wait_for 30 ended "$app" || fail "the window manager's close did not end the program"
[[ ! -e "$TMPDIR/Image-1.png" ]] || fail "the close left the pasted image"
grep -q '^file_title_value=' "$settings" || fail "the close stored no settings"
# --- the third run: the project given on the command line makes the first run's document --------
"$mosaro" "$work/report.mosaro" >"$work/mosaro3.log" 2>&1 &
app=$!
pids+=("$app")
wait_for 60 is_active '^report - モサロ' || fail "the project's window did not come to the front"
main="$(visible_window '^report - モサロ')"
shoot project-opened
rm -f "$document"
xdotool mousemove --window "$main" 548 447 click 1
wait_for 90 exists "$document" || fail "the project made no document"
wait_for 30 is_active "$BOX" || fail "no success box in front after the project's generation"
xdotool key Return
wait_for 30 no_window "$BOX" || fail "Return did not answer the project's success box"
[[ "$(unzip -p "$document" word/document.xml)" == "$body" ]] ||
    fail "the project's document differs from the one it was saved with"
# Excelで保存..., the entry before サムネイルを表示 at the end of the list's context menu (two Ups from
# the menu's top reach it):
# the name typed into its save dialog, Return saves, and the workbook holds the five pictures.
windows="$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l)"
menu_open() { (($(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l) > windows)); }
xdotool mousemove --window "$main" 360 224 click 3
wait_for 30 menu_open || fail "a right click on the list opened no menu"
shoot list-menu
xdotool key Up Up Return
wait_for 30 is_active '^Excelとして保存$' || fail "Excelで保存... showed no save dialog in front"
shoot workbook-dialog
xdotool type --delay 20 "$work/report.xlsx"
xdotool key Return
wait_for 90 exists "$work/report.xlsx" || fail "Excelで保存... wrote no workbook"
wait_for 30 is_active "$BOX" || fail "no success box in front after the workbook"
xdotool key Return
wait_for 30 no_window "$BOX" || fail "Return did not answer the workbook's success box"
pictures="$(unzip -l "$work/report.xlsx" | grep -c 'xl/media/' || true)"
[[ "$pictures" == 5 ]] || fail "the workbook holds $pictures pictures, not 5"
xdotool key alt+F4
wait_for 30 ended "$app" || fail "the window manager's close did not end the project's window"

# --- the fourth run killed after a remark, and the fifth offered its work back -------------------
recovery="${XDG_DATA_HOME:-$HOME/.local/share}/mosaro/recovery-1.mosaro"
"$mosaro" "$work/photos/c.png" "$work/photos/d.png" >"$work/mosaro4.log" 2>&1 &
app=$!
pids+=("$app")
wait_for 60 is_active "$MAIN" || fail "the fourth window did not come to the front"
main="$(visible_window "$MAIN")"
xdotool mousemove --window "$main" 360 224 click 1
xdotool key Tab
xdotool type --delay 20 "Kept wall"
holds_remark() { grep -q '"remark": "Kept wall"' "$recovery" 2>/dev/null; }
wait_for 30 holds_remark || fail "the typed remark never reached the recovery file"
kill -KILL "$app"
wait_for 30 ended "$app" || fail "SIGKILL did not end the program"
"$mosaro" >"$work/mosaro5.log" 2>&1 &
app=$!
pids+=("$app")
wait_for 60 is_active "$BOX" || fail "the start after the kill asked nothing"
shoot recovery-question
# Return: 復元, the default answer.
xdotool key Return
wait_for 30 no_window "$BOX" || fail "Return did not answer the recovery question"
wait_for 60 is_active "$MAIN" || fail "the restored window did not come to the front"
xdotool key ctrl+s
wait_for 30 is_active '^作業の保存$' || fail "Ctrl+S showed no save dialog for the restored work"
xdotool type --delay 20 "$work/recovered"
xdotool key Return
wait_for 30 exists "$work/recovered.mosaro" || fail "the restored work was not saved"
grep -q '"remark": "Kept wall"' "$work/recovered.mosaro" || fail "the restored work lost its remark"
[[ "$(grep -c '"path"' "$work/recovered.mosaro")" == 2 ]] || fail "the restored work lost entries"
xdotool key alt+F4
wait_for 30 ended "$app" || fail "the window manager's close did not end the restored window"
[[ ! -e "$recovery" ]] || fail "the clean close left the recovery file"
echo "desktop run passed; screenshots in $shots"
