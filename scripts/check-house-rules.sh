#!/usr/bin/env bash
# The house rules a reviewer would otherwise check by hand:
#  - product and test code is formatted with the committed .clang-format;
#  - includes run one way down the layers:
#      platform/    nothing of door/, game/, setup/, watch/
#      door/        nothing of game/, setup/, watch/
#      game/        nothing of setup/, watch/; game/cards nothing of game/flow
#      setup/       nothing of door/, game/, watch/
#      watch/       nothing of door/, game/, setup/
# Prints each breach and exits 1 when there is one.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
status=0

format=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [[ -z $format ]]; then
    echo "check-house-rules: clang-format not found" >&2
    exit 1
fi
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
if ! "$format" --dry-run -Werror "${sources[@]}"; then
    echo "check-house-rules: files above differ from .clang-format" >&2
    status=1
fi

# forbid <folder> <folder or prefix it must not include>...
forbid() {
    local folder=$1
    shift
    [[ -d $folder ]] || return 0
    local bad
    for target in "$@"; do
        bad=$(git ls-files -- "$folder" | grep -E '\.(cpp|h)$' |
              xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"$target/" || true)
        if [[ -n $bad ]]; then
            echo "check-house-rules: $folder/ must not include $target/:" >&2
            echo "$bad" >&2
            status=1
        fi
    done
}
forbid platform door game setup watch
forbid door game setup watch
forbid game setup watch
forbid game/cards game/flow
forbid setup door game watch
forbid watch door game setup

if ((status == 0)); then
    echo "house rules: formatting and include directions hold"
fi
exit $status
