#!/usr/bin/env bash
# Installs what is needed, builds, and starts a local game in a fresh copy of
# the bundled sample door directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
run_dir="$root/run/sample-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$run_dir"
cp -r "$root/sample/." "$run_dir/"
cd "$run_dir"
echo "Door directory: $run_dir"
exec "$root/build/Toolshac" TOOLSHAC.CFG
