#!/usr/bin/env bash
# The house rules a reviewer would otherwise check by hand:
#  - product and test code is formatted with the committed .clang-format;
#  - includes run one way down the layers:
#      platform/    nothing of door/, game/, setup/, watch/; and inside it
#        platform/core/          nothing of the other platform folders
#        platform/watch_socket/  of platform/ only core/
#        platform/os/            nothing of platform/pc/
#        (inside platform/ the rule binds the sources of the programs; a
#        *_test.cpp may drive pieces above what it tests)
#      door/        nothing of game/, setup/, watch/
#      game/        nothing of setup/, watch/; game/cards nothing of game/flow;
#                   game/screen nothing of game/cards, game/flow, game/standings
#      setup/       nothing of door/, game/, watch/
#      watch/       nothing of door/, game/, setup/, platform/pc/; its program
#                   sources not the door's side of the watch socket either
#                   (watch_server.h: toolwatch_test.cpp plays a door with it)
# Prints each breach and exits 1 when there is one.
#   check-house-rules.sh             both checks
#   check-house-rules.sh --includes  the include directions only
# CLANG_FORMAT names the clang-format binary; otherwise clang-format-14, then
# clang-format, is taken from PATH or LLVM 14's folder.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
status=0
git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    { echo "check-house-rules: $root is not a git tree" >&2; exit 1; }

case ${1:-} in
    "") check_format=1 ;;
    --includes) check_format=0 ;;
    *) echo "usage: $0 [--includes]" >&2; exit 2 ;;
esac

find_clang_format() {
    if [[ -n ${CLANG_FORMAT:-} ]]; then
        echo "$CLANG_FORMAT"
        return
    fi
    command -v clang-format-14 || command -v clang-format ||
        { [[ -x /usr/lib/llvm-14/bin/clang-format ]] && echo /usr/lib/llvm-14/bin/clang-format; } ||
        true
}

if ((check_format)); then
    format=$(find_clang_format)
    if [[ -z $format ]]; then
        echo "check-house-rules: clang-format not found (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
    listed=$(git ls-files -- '*.cpp' '*.h') || { echo "check-house-rules: not a git tree" >&2; exit 1; }
    mapfile -t sources <<<"$listed"
    [[ -n $listed ]] || { echo "check-house-rules: no sources listed by git" >&2; exit 1; }
    if ! "$format" --dry-run -Werror "${sources[@]}"; then
        echo "check-house-rules: files above differ from .clang-format" >&2
        status=1
    fi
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
forbid game/screen game/cards game/flow game/standings
forbid setup door game watch
forbid watch door game setup

# forbid_in_programs <folder> <folder, or header ending in .h>...: as forbid,
# but only for the sources built into the programs, not the *_test.cpp files.
forbid_in_programs() {
    local folder=$1
    shift
    [[ -d $folder ]] || return 0
    local sources bad pattern
    sources=$(git ls-files -- "$folder" | grep -E '\.(cpp|h)$' | grep -v '_test\.cpp$' || true)
    for target in "$@"; do
        if [[ $target == *.h ]]; then pattern="\"${target//./\\.}\""; else pattern="\"$target/"; fi
        bad=$(xargs -r grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+$pattern" <<<"$sources" || true)
        if [[ -n $bad ]]; then
            echo "check-house-rules: $folder/ must not include $target:" >&2
            echo "$bad" >&2
            status=1
        fi
    done
}
forbid_in_programs platform/core platform/watch_socket platform/os platform/pc
forbid_in_programs platform/watch_socket platform/os platform/pc
forbid_in_programs platform/os platform/pc
forbid watch platform/pc
forbid_in_programs watch platform/watch_socket/watch_server.h

if ((status == 0)); then
    if ((check_format)); then
        echo "house rules: formatting and include directions hold"
    else
        echo "house rules: include directions hold"
    fi
fi
exit $status
