#!/usr/bin/env bash
# The sysop's guide against the door's own tables: its tables of keywords,
# BBSTYPE values and switches name every keyword of the configuration
# reader, every value of the BBS types table and every switch the switch
# reader acts on, and nothing else; wherever else the guide writes a switch,
# a BBSTYPE line or a keyword, the door knows it.  The door's --help names
# the same switches, keywords and values.
set -uo pipefail
toolshac=$1
src=$3
guide=$src/docs/sysop-guide.md
fail() { echo "FAIL: sysop's guide: $*" >&2; exit 1; }
[[ -f $guide ]] || fail "docs/sysop-guide.md missing"

# What the door knows, from its code.
code_keywords=$(grep -oE '^    \{"[A-Z0-9]+",' "$src/door/config/config_keywords.cpp" | grep -oE '[A-Z0-9]+' | sort -u)
code_types=$(grep -oE '\{"[A-Z0-9]+", BbsType::' "$src/door/config/bbs_types.cpp" | grep -oE '"[A-Z0-9]+"' | tr -d '"' | sort -u)
code_switches=$(sed -n '/^void apply_switch/,/^}/p' "$src/door/config/config_switches.cpp" |
    grep -oE "case '[A-Z]':" | grep -oE "[A-Z]" | sort -u)
for set in code_keywords code_types code_switches; do
    [[ -n ${!set} ]] || fail "no $set found in the code (its table moved?)"
done

# The first cells of the guide's table whose header's first cell is $1: each
# backticked text's first word.
first_cells() {
    awk -v head="$1" '
        /^\|/ { split($0, cell, "|"); c = cell[2]; gsub(/^ +| +$/, "", c)
                if (!intable && c == head) { intable = 1; next }
                if (intable) print c; next }
        { intable = 0 }' "$guide" |
        grep -v '^-*$' | grep -oE '`[^`]+`' | tr -d '`' | awk '{ print $1 }'
}
named_keywords=$(first_cells Keyword | sort -u)
named_types=$(first_cells BBSTYPE | sort -u)
named_switches=$(first_cells Switch | grep -oE '^/[A-Z]' | tr -d / | sort -u)

same() {
    local what=$1 code=$2 named=$3
    local missing extra
    missing=$(comm -23 <(echo "$code") <(echo "$named") | tr '\n' ' ')
    extra=$(comm -13 <(echo "$code") <(echo "$named") | tr '\n' ' ')
    [[ -z $missing ]] || fail "its $what table leaves out: $missing"
    [[ -z $extra ]] || fail "its $what table names what the door does not know: $extra"
}
same keyword "$code_keywords" "$named_keywords"
same BBSTYPE "$code_types" "$named_types"
same switch "$code_switches" "$named_switches"

# Everywhere in the guide: a switch (a slash, one capital, then a colon or the
# end of the word) is one the door knows ...
while read -r letter; do
    grep -qx "$letter" <<<"$code_switches" || fail "names the switch /$letter, which the door does not know"
done < <(grep -oE "(^|[[:space:]\`\"(\[])/[A-Z](:|[[:space:]\`\",)]|$)" "$guide" | grep -oE '/[A-Z]' | tr -d / | sort -u)
# ... a BBSTYPE line names a value of the table ...
while read -r value; do
    grep -qx "$value" <<<"$code_types" || fail "names BBSTYPE $value, which the door does not know"
done < <(grep -oE 'BBSTYPE [A-Z0-9]+' "$guide" | awk '{ print $2 }' | sort -u)
# ... and a backticked text that starts with a capital word is a keyword
# line, a BBSTYPE value or the bulletin line's NONE.
while read -r word; do
    grep -qx "$word" <<<"$code_keywords"$'\n'"$code_types"$'\nNONE' ||
        fail "\`$word\` looks like a keyword, but the door knows no such keyword"
done < <(grep -oE '`[A-Z][A-Z0-9]+( [^`]*)?`' "$guide" | tr -d '`' | awk '{ print $1 }' | sort -u)

# The door's own usage text names the same.
help=$("$toolshac" --help) || fail "Toolshac --help"
for k in $code_keywords; do
    [[ $k =~ ^PORT[1-4]$ ]] && k=PORT1-PORT4
    grep -qw -- "$k" <<<"$help" || fail "--help does not name the keyword $k"
done
for v in $code_types; do grep -qw -- "$v" <<<"$help" || fail "--help does not name BBSTYPE $v"; done
for l in $code_switches; do grep -qE -- "(^| )/$l(:|[^A-Za-z]|$)" <<<"$help" || fail "--help does not name /$l"; done
echo "sysop's guide e2e: ok"
