#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a finished build tree and checks that it is a complete
# desktop program: the files it ships, its control fields, and that what it ships is valid
# (desktop entry, metainfo, icons, man page) and runs outside the build tree.
# Usage: check-package.sh BUILD_DIR VERSION FONT_PACKAGE...   (CTest passes them)
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
version=${2:?package version}
shift 2
font_packages=("$@")
[ ${#font_packages[@]} -gt 0 ] || { echo "usage: check-package.sh BUILD_DIR VERSION FONT_PACKAGE..." >&2; exit 2; }
app_id=io.github.quorvane.GlimmerdexEditor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# -B keeps the package and cpack's staging tree out of the build tree that others use.
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one .deb, got: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
echo "built $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# --- contents: exactly these files, so that nothing from the build (tests, static
# libraries, headers) leaks in and nothing a desktop needs is missing.
expected="./usr/bin/glimmerdex-editor
./usr/bin/glimmerdex-fit
./usr/share/applications/$app_id.desktop
./usr/share/icons/hicolor/32x32/apps/$app_id.png
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/glimmerdex-fit.1.gz
./usr/share/metainfo/$app_id.metainfo.xml"
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
if [ "$actual" != "$expected" ]; then
  fail "package contents differ from the expected list:"
  diff <(echo "$expected") <(echo "$actual") >&2 || true
fi

# --- control file
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = glimmerdex ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
echo "Depends: $depends"
# Package names, without version constraints and alternatives.
dep_names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d' | sort -u)
for pattern in 'libqt6widgets6' 'libqt6gui6' 'libqt6core6' 'libticonv[0-9]+' 'libtifiles[0-9-]+' 'libstdc\+\+6' "${font_packages[@]}"; do
  grep -Eqx "$pattern" <<<"$dep_names" || fail "Depends lacks $pattern"
done
# The build machine has every runtime dependency, so a name dpkg does not know is a typo.
for name in $dep_names; do
  dpkg-query -W "$name" >/dev/null 2>&1 || fail "Depends names '$name', which is no installed package"
done

# --- what the files say
root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
desktop="$share/applications/$app_id.desktop"
metainfo="$share/metainfo/$app_id.metainfo.xml"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -qx 'Name=Glimmerdex Information Sizer' "$desktop" || fail "desktop entry has the wrong Name"
grep -Eq '^Categories=(.*;)?(Education|Office);' "$desktop" || fail "desktop entry is in neither Education nor Office"
exec_bin=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_bin" ] || fail "desktop entry starts '$exec_bin', which the package does not ship"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "desktop entry names icon '$icon', which is not in hicolor"

appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $app_id.desktop"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "metainfo's newest release is '$newest'; add a <release> for $version"

file -b "$share/icons/hicolor/32x32/apps/$app_id.png" | grep -q 'PNG image data, 32 x 32' \
  || fail "the 32x32 icon is not a 32 x 32 PNG"
grep -q '<svg' "$share/icons/hicolor/scalable/apps/$app_id.svg" || fail "the scalable icon is not SVG"

# --- the binaries run from the package, not from the build tree
fit="$root/usr/bin/glimmerdex-fit"
for bin in "$root"/usr/bin/*; do
  if readelf -d "$bin" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "$(basename "$bin") looks for libraries in the build tree"
  fi
done
help=$("$fit" --help) || fail "the packaged glimmerdex-fit --help fails"

# --- man page: renders without warnings and documents every option --help lists
man_page="$share/man/man1/glimmerdex-fit.1.gz"
if [ -f "$man_page" ]; then
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page warnings: $warnings"
  page=$(zcat "$man_page" | sed 's/\\-/-/g')
  for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qF -- "$option" <<<"$page" || fail "man page does not mention $option"
  done
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
