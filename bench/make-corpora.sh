#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make-corpora.sh [CORPUS]
#
# Makes the benchmark's other photo sets from the JPEGs of the photo corpus in CORPUS
# (default /tmp/mosaro-corpus, made by ../shared/bench/make-corpus.sh):
#
#   CORPUS/assorted/     16 files, one format after another in name order:
#                        6 JPEGs of 6000 x 4000 (24 megapixels, quality 92, EXIF kept:
#                        orientations 1 and 6), 5 PNG photos of 4000 x 3000 (12 megapixels,
#                        8-bit RGB), 5 TIFF scans of 2000 x 3000 (LZW, 8-bit RGB)
#   CORPUS/scale-N/      N = 100, 1000, 3000, 10000: the corpus's 100 JPEGs over and over as hard
#                        links, IMG_00001.JPG .. in name order (no disk space, made at once)
#   CORPUS/phone/        the corpus's IMG_0001.JPG (4000 x 3000) as photo.jpg (a hard link) and
#                        as phones write it: photo.webp (lossy, quality 85), photo.heic (HEVC
#                        4:2:0, quality 60, no thumbnail), thumbnail.heic (the same with a
#                        thumbnail of at most 320 pixels a side), photo.avif (AV1, quality
#                        60; asked for 4:2:0, libheif 1.15 stores it 4:4:4)
#
# Deterministic: the grain is seeded per file. Needs ImageMagick (Debian imagemagick), cwebp
# (webp) and heif-enc (libheif-examples); about 3 minutes on 2 cores, and a few more for the
# HEIC and AVIF encodings.
set -euo pipefail

CORPUS=${1:-/tmp/mosaro-corpus}
JPEGS=$CORPUS/jpeg
[[ -f $JPEGS/IMG_0100.JPG ]] || { echo "no photo corpus in $CORPUS: run make-corpus.sh" >&2; exit 1; }
for tool in convert cwebp heif-enc; do
    command -v "$tool" > /dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

ASSORTED=$CORPUS/assorted
rm -rf "$ASSORTED"
mkdir -p "$ASSORTED"

# Stored 4000 x 3000 (the corpus's IMG_0004 is stored turned, with orientation 6): widened to
# 3:2 and enlarged to 24 megapixels with fresh grain, so that it compresses like a camera's file.
jpeg24() {
    local n=$1 source=$2
    convert -quiet -limit thread 1 "$JPEGS/$source" -gravity center -crop 4000x2667+0+0 +repage \
        -filter Lanczos -resize '6000x4000!' -seed "$n" -attenuate 0.2 +noise Gaussian \
        -sampling-factor 4:2:0 -quality 92 "$ASSORTED/$(printf '%02d' "$n")_photo.jpg"
}

png12() {
    local n=$1 source=$2
    convert -quiet -limit thread 1 "$JPEGS/$source" -strip -depth 8 -type TrueColor \
        "$ASSORTED/$(printf '%02d' "$n")_photo.png"
}

# A page scanned at 300 dpi is about this size; a scanner's file is rarely compressed better
# than LZW does.
tiffScan() {
    local n=$1 source=$2
    convert -quiet -limit thread 1 "$JPEGS/$source" -strip -gravity center -crop 2000x3000+0+0 \
        +repage -depth 8 -type TrueColor -compress lzw "$ASSORTED/$(printf '%02d' "$n")_scan.tif"
}

jpeg24 1 IMG_0001.JPG &
png12 2 IMG_0002.JPG
wait
tiffScan 3 IMG_0008.JPG &
jpeg24 4 IMG_0004.JPG
wait
png12 5 IMG_0005.JPG &
tiffScan 6 IMG_0016.JPG
wait
jpeg24 7 IMG_0006.JPG &
png12 8 IMG_0009.JPG
wait
tiffScan 9 IMG_0024.JPG &
jpeg24 10 IMG_0010.JPG
wait
png12 11 IMG_0011.JPG &
tiffScan 12 IMG_0032.JPG
wait
jpeg24 13 IMG_0013.JPG &
png12 14 IMG_0014.JPG
wait
tiffScan 15 IMG_0040.JPG &
jpeg24 16 IMG_0017.JPG
wait

for count in 100 1000 3000 10000; do
    folder=$CORPUS/scale-$count
    rm -rf "$folder"
    mkdir -p "$folder"
    mapfile -t photos < <(ls "$JPEGS"/IMG_*.JPG)
    for ((i = 0; i < count; i++)); do
        ln "${photos[i % ${#photos[@]}]}" "$folder/$(printf 'IMG_%05d.JPG' $((i + 1)))"
    done
done

PHONE=$CORPUS/phone
rm -rf "$PHONE"
mkdir -p "$PHONE"
ln "$JPEGS/IMG_0001.JPG" "$PHONE/photo.jpg"
cwebp -quiet -q 85 -metadata exif "$PHONE/photo.jpg" -o "$PHONE/photo.webp"
heif-enc -q 60 -p chroma=420 -o "$PHONE/photo.heic" "$PHONE/photo.jpg" &
heif-enc -q 60 -p chroma=420 -t 320 -o "$PHONE/thumbnail.heic" "$PHONE/photo.jpg"
wait
heif-enc -q 60 -p chroma=420 -A -o "$PHONE/photo.avif" "$PHONE/photo.jpg"

echo "assorted: $(ls "$ASSORTED" | wc -l) files, $(du -sb "$ASSORTED" | cut -f1) bytes; scale-100," \
     "scale-1000, scale-3000, scale-10000 as hard links; phone: $(ls "$PHONE" | wc -l) files" >&2
