#!/usr/bin/env bash
# Checks the Debian package scripts/package.sh made: unpacked with dpkg-deb -x
# into a scratch root, it holds the three programs (stripped), the
# gzip-compressed man pages, the sample, the docs with the copyright file and
# changelog.Debian.gz; its control file has dependencies from dpkg-shlibdeps
# and a short and an extended description; the installed programs answer
# --version with the package's version; `toolshac` is the door under its
# lower-case name, man page too; the changelog names the three programs; the
# sysop's guide and its examples are in the doc folder; apt, in a scratch
# root of its own, installs the package and upgrades it to a package of the
# next commit's version; lintian finds no error (its other findings are
# listed).
# Usage: package_check.sh PACKAGE.deb
set -uo pipefail
deb=$1
fail() { echo "FAIL: package: $*" >&2; exit 1; }
root=$(mktemp -d /tmp/toolshac-deb-XXXXXX)
trap 'rm -rf "$root"' EXIT

package_version=$(dpkg-deb -f "$deb" Version) || fail "dpkg-deb -f Version"
upstream=${package_version%-1}
[[ $upstream =~ ^[0-9]+\.[0-9]+(\+[0-9]+\.g[0-9a-f]{7,}|\+0~git[0-9]{14}\.g[0-9a-f]{7,})?$ ]] ||
    fail "version $package_version"
[[ $(basename "$deb") == "toolshac_${package_version}_$(dpkg --print-architecture).deb" ]] ||
    fail "file name $(basename "$deb")"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"

programs=(Toolshac toolsetup toolwatch)
for program in "${programs[@]}"; do
    bin="$root/usr/bin/$program"
    [[ -x $bin ]] || fail "/usr/bin/$program missing"
    readelf -S -W "$bin" | grep -qE '\.symtab|\.debug_' && fail "/usr/bin/$program not stripped"
done
for program in "${programs[@]}"; do
    version=$("$root/usr/bin/$program" --version) || fail "installed $program --version exit code"
    [[ $version == "$program (Tool-Shack Solitaire) $upstream, build "?* ]] ||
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
[[ $(readlink "$root/usr/bin/toolshac") == Toolshac ]] || fail "/usr/bin/toolshac is no link to Toolshac"
[[ $(readlink "$root/usr/share/man/man1/toolshac.1.gz") == Toolshac.1.gz ]] || fail "man page alias toolshac.1.gz"
for file in sysop-guide.md examples/toolshac.socket examples/toolshac@.service examples/toolshac-call \
    examples/toolshac.inetd; do
    [[ -f $doc/$file ]] || fail "/usr/share/doc/toolshac/$file missing"
done
grep -q "sysop-guide.md" "$doc/README.md" || fail "README does not point to the sysop's guide"
grep -qx "License: MIT" "$doc/copyright" || fail "copyright: License: MIT"
changelog=$(gzip -dc "$doc/changelog.Debian.gz") || fail "changelog.Debian.gz"
[[ $(head -1 <<<"$changelog") == "toolshac ($package_version) "* ]] || fail "changelog.Debian.gz first line"
for program in "${programs[@]}"; do
    grep -qw "$program" <<<"$changelog" || fail "changelog.Debian.gz does not name $program"
done

# Installed and upgraded by apt as a sysop does (apt install ./FILE.deb), in
# a scratch root with a copy of this system's package list, so the
# dependencies are there and nothing of this system changes.  The next
# commit's package: this one's files under the version that commit gets.
apt_root=$root/apt-root
mkdir -p "$apt_root"/var/lib/dpkg/{info,updates,triggers} "$apt_root"/var/lib/apt/lists/partial \
    "$apt_root"/var/cache/apt/archives/partial "$apt_root"/var/log/apt \
    "$apt_root"/etc/apt/{sources.list.d,preferences.d,apt.conf.d}
cp /var/lib/dpkg/status "$apt_root/var/lib/dpkg/status"
touch "$apt_root"/var/lib/dpkg/available "$apt_root"/etc/apt/sources.list
apt_in_root() {
    (cd "$root" && apt-get -y -o Dir="$apt_root" -o Dir::State::status="$apt_root/var/lib/dpkg/status" \
        -o Dir::Bin::dpkg=/usr/bin/dpkg -o DPkg::Options::=--root="$apt_root" \
        -o DPkg::Options::=--admindir="$apt_root/var/lib/dpkg" -o Debug::NoLocking=1 \
        -o APT::Sandbox::User=root install "$@" 2>&1)
}
installed_version() { dpkg-query --admindir="$apt_root/var/lib/dpkg" -W -f '${Version}' toolshac; }
if [[ $upstream =~ ^(.*\+)([0-9]+)(\.g.*)$ ]]; then
    next_upstream="${BASH_REMATCH[1]}$((BASH_REMATCH[2] + 1)).g0123abc"
elif [[ $upstream =~ ^(.*~git)([0-9]{14})(\.g.*)$ ]]; then
    next_upstream="${BASH_REMATCH[1]}$((BASH_REMATCH[2] + 1)).g0123abc"
else
    next_upstream="$upstream+0~git00000000000000.g0123abc"
fi
next_version=$next_upstream-1
dpkg --compare-versions "$next_version" gt "$package_version" || fail "$next_version is not above $package_version"
dpkg-deb -R "$deb" "$root/next" || fail "dpkg-deb -R"
sed -i "s/^Version: .*/Version: $next_version/" "$root/next/DEBIAN/control"
next_deb=$root/toolshac_${next_version}_$(dpkg --print-architecture).deb
dpkg-deb -b --root-owner-group "$root/next" "$next_deb" >/dev/null || fail "dpkg-deb -b"
cp "$deb" "$root/this.deb"
apt_log=$(apt_in_root ./this.deb) || fail "apt install ./$(basename "$deb"): $apt_log"
[[ $(installed_version) == "$package_version" ]] || fail "apt installed $(installed_version)"
[[ -x $apt_root/usr/bin/Toolshac && -L $apt_root/usr/bin/toolshac ]] || fail "apt: the programs not installed"
apt_log=$(apt_in_root "./$(basename "$next_deb")") || fail "apt install the next package: $apt_log"
grep -qF "Unpacking toolshac ($next_version) over ($package_version)" <<<"$apt_log" ||
    fail "apt did not upgrade $package_version to $next_version: $apt_log"
[[ $(installed_version) == "$next_version" ]] || fail "after the upgrade apt has $(installed_version)"
echo "apt: $package_version installed, upgraded to $next_version"

control=$(dpkg-deb -f "$deb") || fail "dpkg-deb -f"
grep -qE '^Depends: .*libc6 \(>= [0-9.]+\)' <<<"$control" || fail "no shlibdeps dependency on libc6: $control"
grep -qE '^Description: .+' <<<"$control" || fail "no short description"
(($(sed -n '/^Description:/,$p' <<<"$control" | grep -c '^ ') >= 3)) || fail "no extended description"

findings=$(lintian --fail-on error "$deb" 2>&1)
status=$?
grep -v "running with root privileges" <<<"$findings"
((status == 0)) || fail "lintian found errors"
echo "package $(basename "$deb"): ok"
