#!/usr/bin/env bash
# The sysop's documents against the program: the man page names every
# BBSTYPE value and every switch the door knows, the README and the man page
# carry the same host recipes with the hosts' own placeholders, and the
# recipes name the sample's configuration file as toolsetup writes it.
set -uo pipefail
src=$3
readme=$src/README.md
man=$(MANWIDTH=200 man -l "$src/docs/man/Toolshac.1" 2>/dev/null)
# Without man(1), the source with its requests and escapes taken out.
[[ -n $man ]] || man=$(sed -e 's/\\-/-/g' -e 's/\\(12/½/g' -e 's/^\.[A-Z]* *//' -e 's/"//g' "$src/docs/man/Toolshac.1")
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every BBSTYPE value of the table of BBS types.
values=$(grep -o '{"[A-Z0-9]*", BbsType::' "$src/door/config/bbs_types.cpp" | sed 's/{"\([A-Z0-9]*\)".*/\1/')
[[ $(wc -w <<< "$values") -ge 15 ]] || fail "BBSTYPE table not found"
for v in $values; do
    grep -qw -- "$v" <<< "$man" || fail "man page: BBSTYPE $v missing"
done

# Every switch letter the door acts on.
letters=$(grep -o "case '[A-Z]':" "$src/door/config/config_switches.cpp" | sed "s/case '\(.\)':/\1/")
[[ $(wc -w <<< "$letters") -ge 12 ]] || fail "switch table not found"
for l in $letters; do
    grep -qE -- "(^|[^A-Za-z])/$l(:|[^A-Za-z]|$)" <<< "$man" || fail "man page: switch /$l missing"
done
grep -qF -- "--help" <<< "$man" || fail "man page: --help missing"

# The host recipes, the same in both.
for recipe in "Toolshac TOOLSHAC.CFG /N:%# /P:%n /S" \
    "TOOLSHAC.CFG /N:{node} /P:{dropFilePath} /S" \
    "Toolshac TOOLSHAC.CFG /N:%N /P:%C /S" \
    "Toolshac TOOLSHAC.CFG /N:%3 /P:%P"; do
    grep -qF -- "$recipe" "$readme" || fail "README: recipe '$recipe' missing"
    grep -qF -- "$recipe" <<< "$man" || fail "man page: recipe '$recipe' missing"
done
grep -qF "/N:%N /P:%P" "$readme" && fail "README: Mystic has no %N"
[[ -f $src/sample/TOOLSHAC.CFG ]] || fail "sample/TOOLSHAC.CFG missing"
grep -q "Toolshac.cfg" "$readme" && fail "README names Toolshac.cfg"
for section in "EXIT STATUS" "FILES" "HOST RECIPES" "BBS TYPES" "SWITCHES"; do
    grep -qx "$section" <<< "$man" || fail "man page: section $section missing"
done
grep -qF "sysop has no local console" <<< "$(tr -s ' \n' ' ' <<< "$man")" ||
    fail "man page: /S and /H without a local console"
echo "docs e2e: ok"
