#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# test.sh [--quick]
# Installs what is missing, builds everything and runs every test; then builds everything again
# with AddressSanitizer and UndefinedBehaviorSanitizer, runs the whole suite under them, and runs
# each fuzz target for FUZZ_SECONDS (default 15). --quick stops after the first build's tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$(nproc)"
[[ ${1:-} == --quick ]] && exit 0

scripts/test-sanitized.sh
scripts/fuzz.sh "${FUZZ_SECONDS:-15}"
