#!/usr/bin/env bash
# Installs what is needed, builds (plain and with the sanitizers), checks the
# house rules (formatting, include directions) and runs every test: unit,
# whole-program, install and end-to-end, the Debian package, the same tests
# under the sanitizers, then the fuzz targets for a short fixed time.  Every
# run has its say even when an earlier one failed; the last line sums them
# all, "N passed, N failed", and the exit code is 0 only when none failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
logs=$(mktemp -d /tmp/toolshac-run-tests-XXXXXX)
trap 'rm -rf "$logs"' EXIT
passed=0 failed=0
# Adds a run's figures; a run that failed without a failure of its own
# counted (it could not start, or its summary is missing) counts as one.
tally() {
    local status=$1 good=$2 bad=$3
    ((status != 0 && bad == 0)) && bad=1
    passed=$((passed + good)) failed=$((failed + bad))
}
finish() {
    echo "$passed passed, $failed failed"
    ((failed == 0))
    exit
}
# One ctest run in DIR with ARGS; its figures from ctest's summary line
# ("... tests failed out of N").
run_ctest() {
    local dir=$1 status summary total bad
    shift
    (cd "$dir" && ctest --output-on-failure "$@") 2>&1 | tee "$logs/ctest.log"
    status=${PIPESTATUS[0]}
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/ctest.log" | tail -1)
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
    tally "$status" "$((${total:-0} - ${bad:-0}))" "${bad:-0}"
}
# One check that passes or fails as a whole.
run_check() {
    if "$@"; then tally 0 1 0; else tally 1 0 1; fi
}

"$root/scripts/install-deps.sh" || { tally 1 0 1; finish; }
"$root/scripts/build.sh" --sanitize || { tally 1 0 1; finish; }
echo "== house rules (scripts/check-house-rules.sh): formatting, include directions"
run_check "$root/scripts/check-house-rules.sh"
jobs=$(nproc)
echo "== unit and whole-program tests (plain build)"
run_ctest "$root/build" -j"$jobs" -LE e2e
# The end-to-end scripts drive real terminals, processes and sockets with
# time limits: one at a time, so they never starve each other.
echo "== end-to-end tests (plain build)"
run_ctest "$root/build" -j1 -L e2e
echo "== Debian package (scripts/package.sh), unpacked and checked, lintian"
package_and_check() {
    local deb
    deb=$("$root/scripts/package.sh") && "$root/tests/package/package_check.sh" "$deb"
}
run_check package_and_check
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_ctest "$root/build-sanitize" -j"$jobs" -LE e2e
if [[ -x "$root/fuzz/run_fuzzers.sh" ]]; then
    echo "== fuzz targets"
    # Each target is a run of its own: "== NAME: ..." as it starts,
    # "FAIL: NAME" when it failed.
    "$root/fuzz/run_fuzzers.sh" 2>&1 | tee "$logs/fuzz.log"
    status=${PIPESTATUS[0]}
    ran=$(grep -cE '^== [A-Za-z0-9_]+: [0-9]+ s from' "$logs/fuzz.log")
    bad=$(grep -cE '^FAIL: [A-Za-z0-9_]+ \(see' "$logs/fuzz.log")
    tally "$status" "$((ran - bad))" "$bad"
fi
finish
