#!/usr/bin/env bash
# Faults: 200 door processes killed with SIGKILL at random moments while they
# record a game, write the bulletins or run the monthly maintenance on a
# roster of 5,000 players, 8 at a time; afterwards every data file is the old
# or a whole new one, the next node (also one already waiting at the lock
# box) plays a whole visit, and a maintenance cut short keeps last month's
# winner.  FAULT_RUNS, FAULT_PLAYERS and FAULT_SEED change the numbers.
set -euo pipefail
toolshac=$1
src=$3
check="$(dirname "$toolshac")/toolshac_check"
exec python3 "$src/tests/load/faults.py" "$toolshac" "$check" --runs "${FAULT_RUNS:-200}" \
    --players "${FAULT_PLAYERS:-5000}" --seed "${FAULT_SEED:-1}"
