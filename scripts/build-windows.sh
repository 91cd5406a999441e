#!/usr/bin/env bash
# Installs Debian's MinGW-w64 (when run as root) and cross-builds the Windows programs into
# build-windows/ (or the folder given, with extra CMake arguments after it):
# build-windows/quorvella.exe (the window) and quorvella-split.exe, 64-bit programs that need no
# DLL beside them, the portable build-windows/quorvella-<version>-win64.zip and the per-user
# installer build-windows/quorvella-<version>-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools icoutils zip nsis \
  libboost1.81-dev
dir=${1:-build-windows}
shift || true
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUORVELLA_DESKTOP=ON -DQUORVELLA_TESTS=OFF "$@"
cmake --build "$dir" -j"$(nproc)"
(cd "$dir" && cpack -G ZIP >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DPROGRAMS="$(realpath "$dir")" \
  -DREADME="$(realpath "$dir/README.txt")" -DLICENSE="$(realpath LICENSE)" \
  -DICON="$(realpath "$dir/resources/quorvella.ico")" \
  -DOUTFILE="$(realpath "$dir")/quorvella-$version-setup.exe" data/windows/installer.nsi
