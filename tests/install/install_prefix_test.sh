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
    [[ $version =~ ^$program\ \(Tool-Shack\ Solitaire\)\ [0-9]+\.[0-9]+(\+[0-9]+\.g[0-9a-f]+|\+0~git[0-9]{14}\.g[0-9a-f]+)?,\ build\ .+$ ]] ||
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
grep -qx "License: MIT" "$doc/copyright" || fail "copyright file: licence"
# The licence's text in the copyright file is the LICENSE file's, word for word.
words() { sed -e '/^License: MIT$/,$!d' -e '1d' -e 's/^ \.$//' "$@" | tr -s ' \n' '\n\n'; }
licence_words() { sed -n '/^Permission/,$p' "$src/LICENSE" | tr -s ' \n' '\n\n'; }
cmp -s <(words "$doc/copyright" | sed -n '/^Permission$/,$p' | grep .) <(licence_words | grep .) ||
    fail "copyright file: the licence text is not LICENSE's"
grep -qF "Copyright (c) 2026 the Tool-Shack Solitaire developers" "$src/LICENSE" || fail "LICENSE: copyright line"

# `toolshac` is the door under its lower-case name, man page too.
[[ $(readlink "$prefix/bin/toolshac") == Toolshac ]] || fail "bin/toolshac is no link to Toolshac"
[[ $("$prefix/bin/toolshac" --version) == "$("$prefix/bin/Toolshac" --version)" ]] || fail "toolshac --version"
[[ $(readlink "$prefix/share/man/man1/toolshac.1.gz") == Toolshac.1.gz ]] || fail "man page alias toolshac.1.gz"

# The sysop's examples, as they are in docs/examples/.
diff -r "$src/docs/examples" "$doc/examples" >/dev/null || fail "docs/examples differ in share/doc/toolshac/examples"
echo "install to a temporary prefix: ok"
