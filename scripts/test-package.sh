#!/usr/bin/env bash
# test-package.sh [BUILD-DIR]
# Packs a finished build (default: build) as a Debian package, unpacks it into a scratch root
# without installing it, and has the unpacked mosaro-cli, started through its link in usr/bin,
# lay out one photo made here: the document must be a Word package with a picture in it. The
# desktop entry and the metainfo are validated when desktop-file-utils and appstream are there.
# Everything happens in a temporary folder that is removed at the end.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cpack=${CPACK:-cpack}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" ||
    { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch"/package/mosaro_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "no single mosaro_*.deb was made" >&2; exit 1; }
dpkg-deb --field "${debs[0]}" Package Section Depends
root=$scratch/root
dpkg-deb -x "${debs[0]}" "$root"

cli=$root/usr/bin/mosaro-cli
[[ -L $cli && -L $root/usr/bin/mosaro ]] || { echo "usr/bin holds no links" >&2; exit 1; }
for file in mosaro mosaro-cli template.docx data/icon.ico; do
    [[ -f $root/usr/lib/mosaro/$file ]] || { echo "usr/lib/mosaro/$file is missing" >&2; exit 1; }
done

app_id=io.github.brenwick.mosaro
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
fi

# A 64 x 48 photo as a 24-bit BMP: the file and information headers, then the rows bottom up,
# each 192 bytes of blue, green and red, shading from row to row.
le32() { # each argument as four little-endian bytes
    local n
    for n; do
        printf '%b' "$(printf '\\x%02x' $((n & 255)) $((n >> 8 & 255)) $((n >> 16 & 255)) \
            $((n >> 24 & 255)))"
    done
}
photo=$scratch/photo.bmp
pixels=$((64 * 48 * 3))
{
    printf 'BM'
    le32 $((54 + pixels)) 0 54 40 64 48
    printf '\x01\x00\x18\x00' # one plane, 24 bits a pixel
    le32 0 $pixels 2835 2835 0 0
    for ((row = 0; row < 48; ++row)); do
        pixel=$(printf '\\x%02x\\x80\\xc0' $((row * 5)))
        for ((column = 0; column < 64; ++column)); do
            printf '%b' "$pixel"
        done
    done
} >"$photo"

# A home of its own, so that the stored settings of whoever runs this are neither read nor written.
mkdir "$scratch/home" "$scratch/out"
document=$(HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config \
    "$cli" --output-dir "$scratch/out" "$photo")
[[ -f $document && $(dirname "$document") == "$scratch/out" ]] ||
    { echo "no document in the output folder: '$document'" >&2; exit 1; }
ziptool "$document" name_locate word/document.xml 0 >/dev/null ||
    { echo "$document holds no word/document.xml" >&2; exit 1; }
index=$(ziptool "$document" name_locate word/document.xml 0 | sed -n 's/.* found at index //p')
ziptool "$document" cat "$index" | grep -q '<w:drawing' ||
    { echo "$document shows no picture" >&2; exit 1; }
echo "The packaged mosaro-cli wrote $(basename "$document")."
