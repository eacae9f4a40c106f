#!/usr/bin/env bash
# Installs what Tool-Shack Solitaire needs on Debian, for one use or all:
#   install-deps.sh            everything: build, tests (clang-format-14 for the
#                              house rules, systemd's systemd-socket-activate
#                              for the socket examples, GlusterFS and iproute2
#                              for the nodes on several machines), package,
#                              telnet demo
#   install-deps.sh --play     building and playing the programs (compiler, CMake)
#   install-deps.sh --telnet   that and socat and telnet for scripts/telnet-demo.sh
#   install-deps.sh --package  that and dpkg-dev and file for scripts/package.sh
set -euo pipefail
build=(g++ cmake make)
case ${1:-} in
    --play) packages=("${build[@]}") ;;
    --telnet) packages=("${build[@]}" socat telnet) ;;
    --package) packages=("${build[@]}" dpkg-dev file) ;;
    "") packages=("${build[@]}" pkg-config libgtest-dev googletest libvterm-dev tmux socat telnet
                  expect faketime clang-14 clang-format-14 libclang-rt-14-dev procps dpkg-dev lintian file
                  systemd util-linux glusterfs-server glusterfs-client iproute2) ;;
    *) echo "usage: $0 [--play | --telnet | --package]" >&2; exit 2 ;;
esac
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
