#!/usr/bin/env bash
# A caller who floods the door with telnet requests (and escape sequences)
# and never reads: the door's resident memory stays within a few MB, as
# bench/telnet_flood.py measures it over three seconds of each flood.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
command -v python3 >/dev/null || { echo "flood e2e: python3 missing, skipped"; exit 0; }
out=$(timeout 120 python3 "$src/bench/telnet_flood.py" "$toolshac" --seconds 3 2>&1)
rc=$?
echo "$out"
((rc == 0)) || { echo "FAIL: telnet_flood.py ended with $rc" >&2; exit 1; }
limit_mb=16
for flood in negotiation refusals sequences; do
    line=$(grep -F "$flood flood" <<<"$out") || { echo "FAIL: no figure for the $flood flood" >&2; exit 1; }
    peak=$(sed -E 's/.*door peak RSS ([0-9.]+) MB.*/\1/' <<<"$line")
    awk -v p="$peak" -v l="$limit_mb" 'BEGIN { exit !(p + 0 > 0 && p + 0 < l) }' ||
        { echo "FAIL: $flood flood: the door grew to $peak MB (limit $limit_mb MB)" >&2; exit 1; }
done
echo "flood e2e: ok"
