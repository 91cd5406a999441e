#!/usr/bin/env bash
# Builds as packagers do: Release, Debian's own compiler and linker flags (dpkg-buildflags),
# warnings as errors, tests included, into the given folder (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh dpkg-dev
eval "$(dpkg-buildflags --export=sh)"
scripts/build.sh "${1:-build}" -DCMAKE_BUILD_TYPE=Release -DQUORVELLA_WERROR=ON \
  "-DCMAKE_CXX_FLAGS=$CXXFLAGS $CPPFLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS"
