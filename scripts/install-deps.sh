#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian 12 package that building, running and testing Mosaro needs,
# skipping what is already present. Run as root (or through sudo).
set -euo pipefail

packages=(
    # toolchain
    g++ cmake ninja-build pkg-config
    # libraries
    qt6-base-dev qt6-image-formats-plugins libexiv2-dev libxml2-dev
    libzip-dev zipcmp zipmerge ziptool libgif-dev libheif-dev libwebp-dev zlib1g-dev libpng-dev
    libjpeg62-turbo-dev libxlsxwriter-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils exiv2
    # the benchmark's phone photos: cwebp, heif-enc
    webp libheif-examples
    # real readers of the documents and workbooks we write; Calibri's metric twin, by whose digits
    # LibreOffice measures a workbook's columns; another reader of the workbook's format
    libreoffice-writer-nogui libreoffice-calc-nogui fonts-crosextra-carlito python3-openpyxl
    # readers of the PDFs we write: pdfinfo, pdffonts, pdfimages, pdftotext, pdftohtml
    poppler-utils
    # a display and fonts for the window; Qt's own texts in Japanese
    xvfb xauth fonts-noto-cjk qt6-translations-l10n
    # the desktop end-to-end run: a window manager, X input, the X clipboard, screenshots
    openbox xdotool xclip imagemagick unzip
    # the Debian package: dpkg-shlibdeps finds the libraries it depends on; its test checks it
    # with lintian and validates its desktop entry and AppStream metadata
    dpkg-dev lintian desktop-file-utils appstream
)

exec "$(dirname "$0")/apt-install.sh" "${packages[@]}"
