#!/usr/bin/env bash
# Builds into build/ (and, with --sanitize, build-sanitize/ with AddressSanitizer
# and UndefinedBehaviorSanitizer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$jobs"
if [[ ${1:-} == --sanitize ]]; then
    cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTOOLSHAC_SANITIZE=ON >/dev/null
    cmake --build "$root/build-sanitize" -j"$jobs"
fi
