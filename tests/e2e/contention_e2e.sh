#!/usr/bin/env bash
# Contention: 32 door processes in one door directory, their callers quitting
# whole games at the same moment, three rounds (new players, the same players
# again, new players); every player stored once, no torn record, no game
# lost.  Then the same with every roster record written in two halves with a
# pause between them (a preloaded test device), as a slow or network file
# system lets other nodes see a write.
set -euo pipefail
toolshac=$1
src=$3
build=$(dirname "$toolshac")
python3 "$src/tests/load/contention.py" "$toolshac" "$build/toolshac_check" --nodes 32 --rounds 3
python3 "$src/tests/load/contention.py" "$toolshac" "$build/toolshac_check" --nodes 32 --rounds 3 \
    --preload "$build/libsplit_roster_writes.so"
