#!/usr/bin/env bash
# The sysop's documents against the program: the man page names every
# BBSTYPE value and every switch the door knows, the sysop's guide and the
# man page carry the same host recipes with the hosts' own placeholders (the
# whole ENiGMA½ menu entry among them), the recipes name the sample's
# configuration file as toolsetup writes it, and the README points to the
# guide.
set -uo pipefail
src=$3
readme=$src/README.md
guide=$src/docs/sysop-guide.md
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
    'args: [ "TOOLSHAC.CFG", "/N:{node}", "/P:{dropFilePath}", "/S" ]' \
    "Toolshac TOOLSHAC.CFG /N:%N /P:%C /S" \
    "Toolshac TOOLSHAC.CFG /N:%3 /P:%P"; do
    grep -qF -- "$recipe" "$guide" || fail "guide: recipe '$recipe' missing"
    grep -qF -- "$recipe" <<< "$man" || fail "man page: recipe '$recipe' missing"
done
# ENiGMA½'s menu entry as it works: every line in both, in the same order.
entry=$(sed -n '/^    doorToolshac: {$/,/^    }$/p' "$guide" | sed 's/^    //')
[[ $(wc -l <<< "$entry") -ge 14 ]] || fail "guide: ENiGMA½ menu entry missing"
for line in "module: abracadabra" "dropFileType: DOOR" "cmd: /usr/bin/Toolshac" "io: stdio" "cwd: /bbs/doors/toolshac"; do
    grep -qxF -- "$line" <<< "$(sed 's/^ *//' <<< "$entry")" || fail "guide: ENiGMA½ entry without '$line'"
done
man_entry=$(sed -n '/^doorToolshac: {$/,/^}$/p' "$src/docs/man/Toolshac.1")
[[ $man_entry == "$entry" ]] || fail "man page: ENiGMA½ menu entry differs from the guide's"
grep -qF "@menu:doorToolshac" "$guide" || fail "guide: ENiGMA½ submit entry missing"
for doc in "$readme" "$guide"; do
    grep -qF "/N:%N /P:%P" "$doc" && fail "$(basename "$doc"): Mystic has no %N"
    grep -q "Toolshac.cfg" "$doc" && fail "$(basename "$doc") names Toolshac.cfg"
    grep -qF "io: socket" <<< "$(grep -v 'cannot work' "$doc")" && fail "$(basename "$doc"): io: socket recommended"
done
[[ -f $src/sample/TOOLSHAC.CFG ]] || fail "sample/TOOLSHAC.CFG missing"
# The installed README sends the sysop to the guide before any ./scripts command.
guide_line=$(grep -n "sysop-guide.md" "$readme" | head -1 | cut -d: -f1)
scripts_line=$(grep -n "\./scripts/" "$readme" | head -1 | cut -d: -f1)
[[ -n $guide_line && $guide_line -lt $scripts_line ]] || fail "README: the guide is not named before ./scripts"
for page in "$src"/docs/man/*.1; do
    grep -qF "sysop-guide.md" "$page" || fail "$(basename "$page"): no pointer to the sysop's guide"
done
for section in "EXIT STATUS" "FILES" "HOST RECIPES" "BBS TYPES" "SWITCHES"; do
    grep -qx "$section" <<< "$man" || fail "man page: section $section missing"
done
grep -qF "sysop has no local console" <<< "$(tr -s ' \n' ' ' <<< "$man")" ||
    fail "man page: /S and /H without a local console"
echo "docs e2e: ok"
