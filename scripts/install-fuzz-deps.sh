#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that the fuzz targets need beyond scripts/install-deps.sh:
# clang, and the compiler runtime that holds libFuzzer and the sanitizers for clang. Run as root
# (or through sudo); what is present is skipped.
set -euo pipefail

packages=(clang libclang-rt-14-dev)

exec "$(dirname "$0")/apt-install.sh" "${packages[@]}"
