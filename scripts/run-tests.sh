#!/usr/bin/env bash
# Installs what is needed, builds (plain and with the sanitizers) and runs
# every test: unit, whole-program, install and end-to-end, the Debian package,
# then the fuzz targets for a short fixed time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --sanitize
jobs=$(nproc)
echo "== unit and whole-program tests (plain build)"
(cd "$root/build" && ctest --output-on-failure -j"$jobs" -LE e2e)
# The end-to-end scripts drive real terminals, processes and sockets with
# time limits: one at a time, so they never starve each other.
echo "== end-to-end tests (plain build)"
(cd "$root/build" && ctest --output-on-failure -j1 -L e2e)
echo "== Debian package (scripts/package.sh), unpacked and checked, lintian"
deb=$("$root/scripts/package.sh")
"$root/tests/package/package_check.sh" "$deb" "$root/build-package"
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$root/build-sanitize" && ctest --output-on-failure -j"$jobs" -LE e2e)
if [[ -x "$root/fuzz/run_fuzzers.sh" ]]; then
    echo "== fuzz targets"
    "$root/fuzz/run_fuzzers.sh"
fi
