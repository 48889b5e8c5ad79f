#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures: the window with a few photos listed (a real window under Xvfb),
# its page preview (opened with Ctrl+P) and the first page of the document it generates
# (through LibreOffice's PDF conversion).
# Photos come from Debian's mate-backgrounds package. Run after a build; writes docs/*.png.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build"

packages=(xvfb xauth xdotool imagemagick poppler-utils libreoffice-writer-nogui mate-backgrounds
          fonts-noto-cjk)
"$top/scripts/apt-install.sh" "${packages[@]}"
cmake --build "$build" --target mosaro mosaro-cli

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A private home whose settings already exist, so the first-run greeting stays away.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp"
mkdir -p "$XDG_CONFIG_HOME/Brenwick" "$HOME/Desktop" "$TMPDIR" "$work/photos" "$work/out"
printf '[General]\nauto_rotation_value=yes\n' > "$XDG_CONFIG_HOME/Brenwick/Mosaro.ini"

photos=()
i=1
for name in Garden LadyBird Dune TwoWings RainDrops Storm; do
    photo="$work/photos/$(printf '現場写真-%02d' "$i").jpg"
    convert "/usr/share/backgrounds/mate/nature/$name.jpg" -resize 1600x1600 -quality 90 "$photo"
    photos+=("$photo")
    i=$((i + 1))
done

Xvfb :97 -screen 0 1280x800x24 -nolisten tcp &
xvfb_pid=$!
export DISPLAY=:97
sleep 1
"$build/app/mosaro" "${photos[@]}" &
app_pid=$!
sleep 4
import -window root "$work/screen.png"
convert "$work/screen.png" -trim +repage "$top/docs/window.png"

# Ctrl+P to the window opens the page preview; its pictures are in after a moment.
window="$(xdotool search --onlyvisible --name '^モサロ' | head -n 1)"
xdotool windowfocus --sync "$window" key ctrl+p
for _ in $(seq 50); do
    preview="$(xdotool search --onlyvisible --name '^ページのプレビュー$' | head -n 1 || true)"
    [[ -n "$preview" ]] && break
    sleep 0.2
done
[[ -n "$preview" ]] || { echo "the page preview did not open" >&2; exit 1; }
sleep 3
import -window "$preview" "$top/docs/preview.png"
kill "$app_pid"

"$build/app/mosaro-cli" --paper A4 --orientation portrait --rows 2 --columns 2 \
    --caption '(%N) %F' --name '写真一覧' --output-dir "$work/out" "${photos[@]}" >/dev/null
# From the scratch folder: LibreOffice's certificate store writes pkcs11.txt where it runs.
(cd "$work" && soffice -env:UserInstallation="file://$work/lo" --headless --convert-to pdf \
    --outdir "$work/out" "$work/out/写真一覧.docx" >/dev/null 2>&1)
pdftoppm -png -r 50 -f 1 -l 1 -singlefile "$work/out/写真一覧.pdf" "$work/page"
convert "$work/page.png" -bordercolor '#bbbbbb' -border 1 "$top/docs/page.png"
echo "wrote docs/window.png, docs/preview.png and docs/page.png"
