#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer (the sanitize
# preset, in build-sanitize, which also holds the fuzz targets) and runs every test under them.
# Memory errors, undefined behaviour and leaks fail the test they happen in; leaks inside other
# libraries that are not ours are listed in scripts/lsan-suppressions.txt. The environment comes
# from the presets, so that the test discovery during the build runs under the same options.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/install-fuzz-deps.sh
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize -j "$(nproc)"
