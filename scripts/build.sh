#!/usr/bin/env bash
# Installs what the build needs and builds into build/ (or the folder given, with extra
# CMake arguments after it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh cmake make g++ libgtest-dev libcurl4-openssl-dev libboost1.81-dev \
  qt6-base-dev libgl-dev qt6-webengine-dev qt6-translations-l10n \
  fonts-noto-cjk
# QUORVELLA_INSTALL_ONLY=1: only what the build needs is installed (by root, for a build that
# another user then makes).
[ -n "${QUORVELLA_INSTALL_ONLY:-}" ] && exit 0
dir=${1:-build}
shift || true
cmake -S . -B "$dir" "$@"
cmake --build "$dir" -j"$(nproc)"
