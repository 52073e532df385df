#!/usr/bin/env bash
# The Debian package: scripts/package builds it, lintian finds no error in
# it, and the programs run from a scratch root it is unpacked into, with
# their prefix list, manual pages and documentation in the Debian places.
#
#   package_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/out" "$work/root" "$work/contests"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

PACKAGE_BUILD="$work/build" "$source_dir/scripts/package" "$work/out" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; fail "scripts/package"; }
debs=("$work"/out/kalmo_*.deb)
((${#debs[@]} == 1)) || fail "expected one package, found ${debs[*]}"
deb=${debs[0]}

echo "== control"
dpkg-deb --field "$deb" Package Version Maintainer Depends Section
[ "$(dpkg-deb --field "$deb" Package)" = kalmo ] || fail "package name"
version=$(sed -n 's/^project(kalmo VERSION \([^ ]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "version is not $version"
[ -n "$(dpkg-deb --field "$deb" Maintainer)" ] || fail "no maintainer"
# The terminal goes through ncurses' terminfo library (libtinfo6): the frames
# are made from its strings, not by the curses screen update.
# The radio's and the station link's libraries are needed by their plugins.
for lib in libtinfo6 libportaudio2 libcups2 libhamlib4 libmosquitto1 libstdc++6 libc6; do
  dpkg-deb --field "$deb" Depends | grep -q "\b$lib\b" || fail "Depends lacks $lib"
done

echo "== lintian"
lintian --no-tag-display-limit "$deb" 2>/dev/null | tee "$work/lintian.txt" || true
if grep -q '^E: ' "$work/lintian.txt"; then fail "lintian reports errors"; fi

echo "== licence"
cmp -s "$source_dir/COPYING" /usr/share/common-licenses/GPL-3 || fail "COPYING is not the GPL-3 text"
grep -q "SPDX-License-Identifier: GPL-3.0-or-later" "$source_dir/packaging.cmake" ||
  fail "packaging.cmake names no SPDX licence"
if grep -E '^[WE]: .*(copyright|licen[cs]e)' "$work/lintian.txt"; then
  fail "lintian finds fault with the copyright file"
fi

echo "== unpacked"
dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/kalmo usr/bin/runoqsl usr/share/kalmo/KALMOCTY.DAT \
            usr/share/man/man1/kalmo.1.gz usr/share/man/man1/runoqsl.1.gz \
            usr/share/man/man5/kalmo.conf.5.gz usr/share/doc/kalmo/copyright \
            usr/share/doc/kalmo/changelog.gz usr/share/doc/kalmo/README.md; do
  [ -f "$work/root/$file" ] || fail "$file is not in the package"
done
# The plugins beside the programs' libraries, and the programs linked to
# neither the radio's nor the station link's library.
for plugin in kalmo-hamlib.so kalmo-mqtt.so; do
  file=$(find "$work/root/usr/lib" -path "*/kalmo/$plugin" -type f)
  [ -n "$file" ] || fail "$plugin is not in the package"
  if readelf --section-headers --wide "$file" | grep -Eq '\] \.(symtab|debug_info) '; then
    fail "$plugin in the package keeps its symbols"
  fi
done
for program in kalmo runoqsl; do
  if readelf -d "$work/root/usr/bin/$program" | grep -E 'NEEDED.*(libhamlib|libmosquitto)'; then
    fail "$program is linked to a plugin's library"
  fi
done
for program in kalmo runoqsl; do
  file=$work/root/usr/bin/$program
  if readelf --section-headers --wide "$file" | grep -Eq '\] \.(symtab|debug_info) '; then
    fail "$program in the package keeps its symbols"
  fi
  echo "$program: $(stat -c %s "$file") bytes"
done
copyright=$work/root/usr/share/doc/kalmo/copyright
head -1 "$copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not in Debian's machine-readable format"
grep -qx "License: GPL-3.0-or-later" "$copyright" || fail "the copyright file names no GPL-3.0-or-later"
cd "$work/contests"
out=$(env -i "$work/root/usr/bin/kalmo" --version) || fail "kalmo --version"
[ "$out" = "kalmo $version" ] || fail "kalmo --version said: $out"
out=$(env -i "$work/root/usr/bin/kalmo" --list-rigs) || fail "kalmo --list-rigs"
[[ $out == *"NET rigctl"* ]] || fail "kalmo --list-rigs found no radio through its plugin: $out"
out=$(env -i "$work/root/usr/bin/runoqsl" --help) || fail "runoqsl --help"
[[ $out == "Usage: runoqsl"* ]] || fail "runoqsl --help said: $out"
echo "kalmo --version: kalmo $version; runoqsl --help: ${out%%$'\n'*}"
echo "PASS"
