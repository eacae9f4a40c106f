#!/usr/bin/env bash
# Nodes on two machines sharing one door directory over GlusterFS (network
# namespaces with host names of their own, one volume on tmpfs, caching
# off): a month change whose maintenance holder is killed on one host and
# taken over from the other, callers on both hosts at once, nothing lost;
# then everything set up is removed again.  Skipped (exit 77) where the
# volume cannot run, except under CI, where that is a failure.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
bin=$(dirname "$toolshac")
source "$src/tests/multihost/volume.sh"

if ! mh_usable; then
    if [[ -n ${CI:-} ]]; then
        echo "machines e2e: FAILED: GlusterFS cannot run here, and CI must run it: $MH_WHY"
        exit 1
    fi
    echo "machines e2e: SKIPPED: GlusterFS cannot run here: $MH_WHY"
    exit 77
fi
for tool in faketime tmux python3; do
    command -v $tool >/dev/null || { echo "machines e2e: $tool missing (scripts/install-deps.sh)"; exit 1; }
done

prefix="ts24e$$"
prefix=${prefix:0:9}
trap 'mh_down' EXIT
if ! mh_up "$prefix" 2; then
    echo "machines e2e: FAILED: the volume could not be set up"
    exit 1
fi
scratch=$MH_SCRATCH
before=$(mktemp /tmp/ts24-before-XXXXXX)
cp "$MH_SCRATCH/system-before" "$before"

python3 "$src/tests/multihost/machines_test.py" "$toolshac" "$bin/toolshac_check" \
    "$bin/toolshac_make_roster" "$MH_MOUNT" "$prefix" --callers "${TOOLSHAC_MACHINES_CALLERS:-4}"
rc=$?

mh_down
trap - EXIT
left=$(mh_leftovers "$prefix" "$scratch")
for d in "${MH_SYSTEM_DIRS[@]}"; do
    [[ -e $d ]] && echo "$d" && find "$d" -mindepth 1
done | sort | comm -13 "$before" - >"$before.new"
if [[ -s $before.new ]]; then left+=$'\n'"left in the system folders: $(tr '\n' ' ' <"$before.new")"; fi
rm -f "$before" "$before.new"
if [[ -n ${left//$'\n'/} ]]; then
    echo "machines e2e: FAILED: left behind:"
    echo "$left"
    exit 1
fi
[[ $rc == 0 ]] && echo "machines e2e: ok" || echo "machines e2e: FAILED"
exit $rc
