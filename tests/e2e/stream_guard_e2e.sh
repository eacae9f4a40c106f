#!/usr/bin/env bash
# What a caller on a socket receives from a 5,000-player Score Card and Daily
# Scores, and the files a month end leaves on a 5,000-player roster, compared
# byte for byte with the recordings in tests/fixtures/stream_guard/.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
exec python3 "$src/tests/e2e/stream_guard.py" "$toolshac" "$(dirname "$toolshac")/toolshac_make_roster" \
    "$src/tests/fixtures/stream_guard"
