#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# test-package.sh [BUILD-DIR]
# Packs a finished build (default: build) as a Debian package, unpacks it into a scratch root
# without installing it, and has the unpacked mosaro-cli, started through its link in usr/bin,
# lay out one photo made here: the document must be a Word package with a picture in it. The
# package must carry its copyright file and changelog, give lintian no error and no warning,
# and its desktop entry, AppStream metadata and type of project files must validate without a
# single remark (hints and pedantic notes included); the packaged mosaro-cli must name the
# package's version and the license. Everything happens in a temporary folder that is removed at the end.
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

for file in copyright changelog.gz; do
    [[ -f $root/usr/share/doc/mosaro/$file ]] || { echo "usr/share/doc/mosaro/$file is missing" >&2; exit 1; }
done

# Each checker prints nothing but its verdict when it has nothing to say; any remark fails.
for tool in lintian desktop-file-validate appstreamcli; do
    command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
remarks=$scratch/remarks
# lintian's information tags are shown but pass: the one left asks for the stripped .comment
# section that Debian's own build tools would remove.
lintian --fail-on error,warning --display-info "${debs[0]}" ||
    { echo "lintian reports errors or warnings in the package" >&2; exit 1; }
app_id=io.github.brenwick.mosaro
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" >"$remarks" 2>&1 ||
    { cat "$remarks"; exit 1; }
if [[ -s $remarks ]]; then
    cat "$remarks"; echo "desktop-file-validate has remarks on the desktop entry" >&2; exit 1
fi
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" \
    >"$remarks" 2>&1 || { cat "$remarks"; exit 1; }
if grep -q '^[A-Z]: ' "$remarks"; then
    cat "$remarks"; echo "appstreamcli has remarks on the metainfo" >&2; exit 1
fi

# The type of project files, as the desktop's type database reads it: a copy of the package's
# database folder, rebuilt here (a data folder of its own, which the tool looks for), must name
# it for the glob, and the desktop entry must open it.
mime=$scratch/mime
cp -r "$root/usr/share/mime" "$mime"
XDG_DATA_HOME=$scratch update-mime-database "$mime" >"$remarks" 2>&1 || { cat "$remarks"; exit 1; }
if [[ -s $remarks ]]; then
    cat "$remarks"; echo "update-mime-database has remarks on the project type" >&2; exit 1
fi
grep -qx 'application/x-mosaro-project:\*\.mosaro' "$mime/globs" ||
    { echo "the type database has no *.mosaro for application/x-mosaro-project" >&2; exit 1; }
grep -q '^MimeType=.*application/x-mosaro-project;' \
    "$root/usr/share/applications/$app_id.desktop" ||
    { echo "the desktop entry does not open project files" >&2; exit 1; }

# The program's version is the package's, and it names its license.
package_version=$(dpkg-deb --field "${debs[0]}" Version)
version_text=$("$cli" --version)
[[ $(head -n 1 <<<"$version_text") == "mosaro-cli $package_version" ]] ||
    { echo "mosaro-cli --version says '$version_text', the package $package_version" >&2; exit 1; }
grep -q 'GPL-3.0-or-later' <<<"$version_text" ||
    { echo "mosaro-cli --version names no license" >&2; exit 1; }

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
