#!/usr/bin/env bash
# `cmake --install <build> --prefix <temp> --strip` as the README's Installing
# section runs it: the programs stripped and answering --version, the man
# pages gzip-compressed and whole, the sample door directory, README and docs
# with the copyright statement.
# Usage: install_prefix_test.sh BUILD_DIR SOURCE_DIR PROGRAM...
set -uo pipefail
build=$1 src=$2
shift 2
prefix=$(mktemp -d /tmp/toolshac-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "install"; }
rm -f "$prefix.log"

for program in "$@"; do
    bin="$prefix/bin/$program"
    [[ -x $bin ]] || fail "$program not installed in bin/"
    sections=$(readelf -S -W "$bin") || fail "$program is no ELF file"
    grep -qE '\.symtab|\.debug_' <<<"$sections" && fail "$program not stripped: $(grep -oE '\.symtab|\.debug_[a-z]+' <<<"$sections" | tr '\n' ' ')"
    version=$("$bin" --version) || fail "$program --version exit code"
    [[ $version =~ ^$program\ \(Tool-Shack\ Solitaire\)\ [0-9]+\.[0-9]+,\ build\ .+$ ]] ||
        fail "$program --version: $version"
done

for page in "$src"/docs/man/*.1; do
    gz="$prefix/share/man/man1/$(basename "$page").gz"
    [[ -f $gz ]] || fail "man page $(basename "$gz") missing"
    cmp -s <(gzip -dc "$gz") "$page" || fail "$(basename "$gz") is not the gzip of $(basename "$page")"
done
[[ -z $(find "$prefix/share/man" -name '*.1') ]] || fail "uncompressed man pages installed"

diff -r "$src/sample" "$prefix/share/toolshac/sample" >/dev/null || fail "sample directory differs from sample/"

doc="$prefix/share/doc/toolshac"
cmp -s "$doc/README.md" "$src/README.md" || fail "README.md in share/doc/toolshac"
for page in "$src"/docs/*.md; do
    cmp -s "$doc/$(basename "$page")" "$page" || fail "docs/$(basename "$page") in share/doc/toolshac"
done
grep -q "^Copyright: .*Tool-Shack Solitaire developers" "$doc/copyright" || fail "copyright file"
grep -qF "No licence has been chosen yet" "$doc/copyright" || fail "copyright file: licence statement"
echo "install to a temporary prefix: ok"
