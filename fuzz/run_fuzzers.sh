#!/usr/bin/env bash
# Builds every fuzz target (fuzz/*_fuzz.cpp) with clang++-14, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, then runs
# each one for a fixed time from its seed corpus, as many at once as there
# are cores.  Fails when any target
# crashes, leaks, trips a sanitizer or fails to start.
#
# Seeds of a target NAME: the files in fuzz/seeds/NAME/, and the files that
# fuzz/seeds/NAME.list names (one path a line, relative to the source tree),
# so test fixtures serve as seeds without a copy.  A target without seeds
# starts from nothing.
#
# Usage: fuzz/run_fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (build jobs, and
# how many targets run at once; default: the cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
# A sanitizer's report ends the run, as in the test runs.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=${FUZZ_JOBS:-$(nproc)}

CXX=clang++-14 cmake -S "$root" -B "$build" -DTOOLSHAC_FUZZ=ON -DTOOLSHAC_TESTS=OFF \
    -DTOOLSHAC_SANITIZE=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    for src in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

# A fresh corpus for each run: the seeds, then what the fuzzer finds.
fill_corpus() {
    local name=$1 corpus=$2 line
    rm -rf "$corpus"
    mkdir -p "$corpus"
    if [[ -d $root/fuzz/seeds/$name ]]; then
        find "$root/fuzz/seeds/$name" -maxdepth 1 -type f -exec cp {} "$corpus/" \;
    fi
    if [[ -f $root/fuzz/seeds/$name.list ]]; then
        while IFS= read -r line; do
            [[ -z $line ]] && continue
            cp "$root/$line" "$corpus/$(echo "$line" | tr '/' '_')"
        done < "$root/fuzz/seeds/$name.list"
    fi
}

# One target's run; its report goes to its artifacts folder, so that runs
# side by side (one a core: each fuzzer is single-threaded) never mix their
# lines, and the reports are printed in the targets' order afterwards.
run_target() {
    local name=$1 corpus=$build/corpus/$1 artifacts=$build/artifacts/$1
    fill_corpus "$name" "$corpus"
    rm -rf "$artifacts"
    mkdir -p "$artifacts"
    {
        echo "== $name: $seconds s from $(find "$corpus" -type f | wc -l) seeds"
        if ! (cd "$artifacts" && "$build/$name" -max_total_time="$seconds" -timeout=10 \
                -rss_limit_mb=2048 -max_len=131072 -print_final_stats=1 \
                -artifact_prefix="$artifacts/" "$corpus" >"$artifacts/log.txt" 2>&1); then
            echo "FAIL: $name (see $artifacts/log.txt)"
            tail -40 "$artifacts/log.txt"
        else
            grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$artifacts/log.txt" | tr '\n' ' '
            echo
        fi
    } >"$build/report-$name.txt"
}

for name in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    run_target "$name" &
done
wait

failed=()
for name in "${targets[@]}"; do
    cat "$build/report-$name.txt"
    grep -q "^FAIL: $name " "$build/report-$name.txt" && failed+=("$name")
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz targets failed: ${failed[*]}"
    exit 1
fi
echo "fuzz targets: ${#targets[@]} ran, none failed"
