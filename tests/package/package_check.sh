#!/usr/bin/env bash
# Checks the Debian package scripts/package.sh made: unpacked with dpkg-deb -x
# into a scratch root, it holds the three programs (stripped), the
# gzip-compressed man pages, the sample, the docs with the copyright file and
# changelog.Debian.gz; its control file has dependencies from dpkg-shlibdeps
# and a short and an extended description; the installed programs answer
# --version; lintian finds no error (its other findings are listed).
# Usage: package_check.sh PACKAGE.deb
set -uo pipefail
deb=$1
fail() { echo "FAIL: package: $*" >&2; exit 1; }
root=$(mktemp -d /tmp/toolshac-deb-XXXXXX)
trap 'rm -rf "$root"' EXIT

[[ $(basename "$deb") =~ ^toolshac_[0-9]+\.[0-9]+-1_$(dpkg --print-architecture)\.deb$ ]] || fail "file name $(basename "$deb")"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"

programs=(Toolshac toolsetup toolwatch)
for program in "${programs[@]}"; do
    bin="$root/usr/bin/$program"
    [[ -x $bin ]] || fail "/usr/bin/$program missing"
    readelf -S -W "$bin" | grep -qE '\.symtab|\.debug_' && fail "/usr/bin/$program not stripped"
done
for program in "${programs[@]}"; do
    version=$("$root/usr/bin/$program" --version) || fail "installed $program --version exit code"
    [[ $version =~ ^$program\ \(Tool-Shack\ Solitaire\)\ [0-9]+\.[0-9]+(\+[0-9]+\.g[0-9a-f]+|\+0~git[0-9]{14}\.g[0-9a-f]+)?,\ build\ .+$ ]] ||
        fail "installed $program --version: $version"
    echo "installed: $version"
    gzip -t "$root/usr/share/man/man1/$program.1.gz" 2>/dev/null || fail "man page $program.1.gz"
done
for file in Toolshac.Hlp; do
    [[ -f $root/usr/share/toolshac/sample/$file ]] || fail "sample/$file missing"
done
shopt -s nocaseglob nullglob
configs=("$root"/usr/share/toolshac/sample/toolshac.cf[g])
shopt -u nocaseglob nullglob
((${#configs[@]} == 1)) || fail "sample configuration file missing"
doc="$root/usr/share/doc/toolshac"
for file in README.md copyright changelog.Debian.gz; do
    [[ -f $doc/$file ]] || fail "/usr/share/doc/toolshac/$file missing"
done
gzip -dc "$doc/changelog.Debian.gz" | head -1 | grep -qE "^toolshac \(([0-9.]+-1)\) " || fail "changelog.Debian.gz first line"

control=$(dpkg-deb -f "$deb") || fail "dpkg-deb -f"
grep -qE '^Depends: .*libc6 \(>= [0-9.]+\)' <<<"$control" || fail "no shlibdeps dependency on libc6: $control"
grep -qE '^Description: .+' <<<"$control" || fail "no short description"
(($(sed -n '/^Description:/,$p' <<<"$control" | grep -c '^ ') >= 3)) || fail "no extended description"

findings=$(lintian --fail-on error "$deb" 2>&1)
status=$?
grep -v "running with root privileges" <<<"$findings"
((status == 0)) || fail "lintian found errors"
echo "package $(basename "$deb"): ok"
