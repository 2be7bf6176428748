#!/usr/bin/env bash
# Sets everything up, builds the program and starts it; any argument is the data file to open.
# The program starts in the folder this script was started from, so that a relative file name means
# what it meant where it was typed.
set -euo pipefail
checkout=$(cd -- "$(dirname -- "$0")" >/dev/null && pwd)
(
    cd "$checkout"
    source scripts/setup.sh
    # Relative paths in the compiler cache, so that a fresh clone reuses what another clone compiled.
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVAN_TESTS=OFF -DORVAN_BENCH=OFF >/dev/null
    cmake --build build/release --target orvan
)
exec "$checkout/build/release/bin/orvan" "$@"
