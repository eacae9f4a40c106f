#!/usr/bin/env bash
# Builds the Debian package build/toolshac_<version>-1_<arch>.deb with CPack:
# a Release build in build-package/ with Debian's build flags (hardening),
# the programs stripped, dependencies found by dpkg-shlibdeps.  Prints the
# package's path.  Install it with: sudo apt install ./build/toolshac_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --package
out="$root/build-package"
mkdir -p "$out" "$root/build"
eval "$(dpkg-buildflags --export=sh)"
log="$out/package.log"
if ! { cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DTOOLSHAC_TESTS=OFF -DTOOLSHAC_DEBIAN=ON \
           -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" &&
       cmake --build "$out" -j"$(nproc)" &&
       (cd "$out" && rm -f ./*.deb && cpack -G DEB); } >"$log" 2>&1; then
    cat "$log" >&2
    echo "package.sh: failed (log: $log)" >&2
    exit 1
fi
debs=("$out"/toolshac_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "package.sh: CPack made no single toolshac_*.deb" >&2; exit 1; }
rm -f "$root"/build/toolshac_*.deb
cp "${debs[0]}" "$root/build/"
echo "$root/build/$(basename "${debs[0]}")"
