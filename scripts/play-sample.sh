#!/usr/bin/env bash
# Installs what playing needs (compiler, CMake), builds the two programs
# (Release, in build-release/, no tests), and starts a local game in a fresh
# copy of the bundled sample door directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --play
echo "Building Toolshac and toolsetup (Release) ..."
"$root/scripts/build.sh" --release Toolshac toolsetup
run_dir="$root/run/sample-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$run_dir"
cp -r "$root/sample/." "$run_dir/"
cd "$run_dir"
# The sample's configuration file, whatever the case of its name.
shopt -s nullglob nocaseglob
configs=(toolshac.cf[g])
shopt -u nullglob nocaseglob
((${#configs[@]})) || { echo "play-sample.sh: no TOOLSHAC.CFG in $root/sample" >&2; exit 1; }
echo "Door directory: $run_dir"
exec "$root/build-release/Toolshac" "${configs[0]}"
