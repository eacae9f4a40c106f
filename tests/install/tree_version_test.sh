#!/usr/bin/env bash
# The version cmake/tree_version.cmake gives a tree, on small git histories
# made here: the commits after the one that set the release are counted and
# the commit named; a later commit, a shallow clone's later commit and a new
# release each compare greater under Debian's rules; a shallow clone sorts
# below the counted versions of its release; a tree without git is the
# release alone.
# Usage: tree_version_test.sh SOURCE_DIR
set -uo pipefail
src=$1
work=$(mktemp -d /tmp/toolshac-version-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: tree version: $*" >&2; exit 1; }
version_of() { cmake -DSOURCE_DIR="$1" -P "$src/cmake/tree_version.cmake"; }
above() { dpkg --compare-versions "$1-1" gt "$2-1" || fail "$1 is not above $2"; }
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org
# Commits at fixed times, one minute apart, from 2026-03-01 12:00 UTC.
minute=0
commit() {
    local stamp
    stamp=$(date -u -d "2026-03-01 12:00 UTC + $minute minutes" +%Y-%m-%dT%H:%M:%SZ)
    minute=$((minute + 1))
    GIT_AUTHOR_DATE=$stamp GIT_COMMITTER_DATE=$stamp git -C "$1" commit -q --allow-empty -a -m "$2"
}
hash_of() { git -C "$1" rev-parse --short=7 HEAD; }

repo=$work/repo
git init -q "$repo"
echo 'project(Tree VERSION 1.1 LANGUAGES CXX)' >"$repo/CMakeLists.txt"
git -C "$repo" add CMakeLists.txt
commit "$repo" "one"
commit "$repo" "two"
sed -i 's/VERSION 1.1/VERSION 1.2/' "$repo/CMakeLists.txt"
commit "$repo" "release 1.2"
[[ $(version_of "$repo") == "1.2+0.g$(hash_of "$repo")" ]] || fail "at the release: $(version_of "$repo")"
commit "$repo" "three"
commit "$repo" "four"
first=$(version_of "$repo")
[[ $first == "1.2+2.g$(hash_of "$repo")" ]] || fail "two commits after the release: $first"
echo "# a comment" >>"$repo/CMakeLists.txt"
commit "$repo" "five, CMakeLists.txt changed but not its release"
later=$(version_of "$repo")
[[ $later == "1.2+3.g$(hash_of "$repo")" ]] || fail "a change beside the release line counts on: $later"
above "$later" "$first"

# A shallow clone (as CI checks out) cannot count: the commit's time instead.
git clone -q --depth 1 "file://$repo" "$work/shallow"
shallow=$(version_of "$work/shallow")
[[ $shallow == "1.2+0~git20260301120500.g$(hash_of "$work/shallow")" ]] || fail "shallow clone: $shallow"
above "$later" "$shallow"
above "$shallow" 1.2
commit "$work/shallow" "six, in the shallow clone"
above "$(version_of "$work/shallow")" "$shallow"

# A new release starts the count again, above every version of the old one.
sed -i 's/VERSION 1.2/VERSION 1.3/' "$repo/CMakeLists.txt"
commit "$repo" "release 1.3"
[[ $(version_of "$repo") == "1.3+0.g$(hash_of "$repo")" ]] || fail "new release: $(version_of "$repo")"
above "$(version_of "$repo")" "$later"

# No git: the release named in CMakeLists.txt.
mkdir "$work/tarball"
cp "$repo/CMakeLists.txt" "$work/tarball/"
[[ $(version_of "$work/tarball") == 1.3 ]] || fail "without git: $(version_of "$work/tarball")"
# Unpacked inside another repository: that repository's history is not the tree's.
mkdir "$repo/unpacked"
cp "$repo/CMakeLists.txt" "$repo/unpacked/"
[[ $(version_of "$repo/unpacked") == 1.3 ]] || fail "inside another repository: $(version_of "$repo/unpacked")"
echo "tree version: ok"
