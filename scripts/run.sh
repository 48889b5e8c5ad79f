#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program and starts it with the given image or list paths.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target mosaro
exec "$top/build/app/mosaro" "$@"
