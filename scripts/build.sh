#!/usr/bin/env bash
# Builds Tool-Shack Solitaire.
#   build.sh              build/: everything, tests too (RelWithDebInfo)
#   build.sh --sanitize   that, and build-sanitize/ with AddressSanitizer and
#                         UndefinedBehaviorSanitizer
#   build.sh --release [TARGET...]
#                         build-release/: the programs, man pages and docs only
#                         (Release, no tests, so no googletest needed), or just
#                         the TARGETs named; the build's output goes to
#                         build-release/build.log and is shown only on failure
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
if [[ ${1:-} == --release ]]; then
    shift
    out="$root/build-release"
    targets=()
    (($#)) && targets=(--target "$@")
    mkdir -p "$out"
    if ! { cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DTOOLSHAC_TESTS=OFF &&
           cmake --build "$out" -j"$jobs" "${targets[@]}"; } >"$out/build.log" 2>&1; then
        cat "$out/build.log" >&2
        echo "build.sh: the build failed (log: $out/build.log)" >&2
        exit 1
    fi
    exit 0
fi
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$jobs"
if [[ ${1:-} == --sanitize ]]; then
    cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTOOLSHAC_SANITIZE=ON >/dev/null
    cmake --build "$root/build-sanitize" -j"$jobs"
fi
