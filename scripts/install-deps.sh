#!/usr/bin/env bash
# Installs what building and testing Tool-Shack Solitaire needs on Debian.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev googletest libvterm-dev tmux socat expect
          faketime clang-14 libclang-rt-14-dev procps)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
