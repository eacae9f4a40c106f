#!/usr/bin/env bash
# Load: 16 door processes in one door directory for 2 minutes, scripted
# callers over /S, new and known players; the files stay consistent.
set -euo pipefail
toolshac=$1
src=$3
check="$(dirname "$toolshac")/toolshac_check"
exec python3 "$src/tests/load/load_test.py" "$toolshac" "$check" --nodes 16 --seconds "${TOOLSHAC_LOAD_SECONDS:-120}"
