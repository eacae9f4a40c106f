#!/usr/bin/env bash
# Installs what is needed, builds (plain and with the sanitizers), checks the
# house rules (formatting, include directions) and runs every test: unit,
# whole-program, install and end-to-end, the Debian package, then the fuzz
# targets for a short fixed time.  A breach of the house rules fails the run
# at its end, after the tests have had their say.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --sanitize
echo "== house rules (scripts/check-house-rules.sh): formatting, include directions"
house_rules=0
"$root/scripts/check-house-rules.sh" || house_rules=1
jobs=$(nproc)
echo "== unit and whole-program tests (plain build)"
(cd "$root/build" && ctest --output-on-failure -j"$jobs" -LE e2e)
# The end-to-end scripts drive real terminals, processes and sockets with
# time limits: one at a time, so they never starve each other.
echo "== end-to-end tests (plain build)"
(cd "$root/build" && ctest --output-on-failure -j1 -L e2e)
echo "== Debian package (scripts/package.sh), unpacked and checked, lintian"
deb=$("$root/scripts/package.sh")
"$root/tests/package/package_check.sh" "$deb"
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$root/build-sanitize" && ctest --output-on-failure -j"$jobs" -LE e2e)
if [[ -x "$root/fuzz/run_fuzzers.sh" ]]; then
    echo "== fuzz targets"
    "$root/fuzz/run_fuzzers.sh"
fi
if ((house_rules)); then
    echo "== house rules: breached (scripts/check-house-rules.sh, output above)" >&2
    exit 1
fi
