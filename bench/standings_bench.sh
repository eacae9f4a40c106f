#!/usr/bin/env bash
# Builds and runs the standings benchmark against the game, door and platform
# libraries of a build directory (optimised as that build is).
#   bench/standings_bench.sh [build dir] [players...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
shift || true
cmake --build "$build" --target game -j4 >/dev/null
out="$build/standings_bench"
g++ -std=c++20 -O2 -Wall -Wextra -I"$here" "$here/bench/standings_bench.cpp" \
    "$build/libgame.a" "$build/libdoor.a" "$build/libplatform.a" -o "$out"
"$out" "$@"
