#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a finished build tree and checks that it is a complete
# desktop program: the files it ships, its control fields, that what it ships is valid
# (desktop entry, metainfo, icons, man pages, licence, changelog) and runs outside the build
# tree, and that Debian's own package checker, lintian, finds no error and no warning.
# Usage: check-package.sh BUILD_DIR VERSION FONT_PACKAGE...   (CTest passes them)
# Without one of the checkers it skips (status 77), except in CI (CI=true), where it fails.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
version=${2:?package version}
shift 2
font_packages=("$@")
[ ${#font_packages[@]} -gt 0 ] || { echo "usage: check-package.sh BUILD_DIR VERSION FONT_PACKAGE..." >&2; exit 2; }
app_id=io.github.quorvane.GlimmerdexEditor
# The PNG icons beside the SVG, for desktops and menus that draw no SVG.
icon_sizes=(16 24 32 48 64 128 256)

missing=()
for tool in cpack dpkg-deb lintian appstreamcli desktop-file-validate update-desktop-database xdg-mime gio \
    xmllint man lexgrog col readelf file; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
bash_completion=/usr/share/bash-completion/bash_completion
[ -f "$bash_completion" ] || missing+=(bash-completion)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: missing ${missing[*]} (bash tools/deps.sh installs them)" >&2
    exit 1
  fi
  echo "SKIP: missing ${missing[*]} (bash tools/deps.sh installs them)"
  exit 77
fi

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
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
expected="./usr/bin/glimmerdex-editor
./usr/bin/glimmerdex-fit
./usr/lib/$multiarch/glimmerdex/glimmerdex-fit-extras.so
./usr/share/applications/$app_id.desktop
./usr/share/bash-completion/completions/glimmerdex-fit
./usr/share/doc/glimmerdex/changelog.gz
./usr/share/doc/glimmerdex/copyright
$(for size in "${icon_sizes[@]}"; do echo "./usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"; done)
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/glimmerdex-editor.1.gz
./usr/share/man/man1/glimmerdex-fit.1.gz
./usr/share/metainfo/$app_id.metainfo.xml"
expected=$(sort <<<"$expected")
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
description=$(field Description)
synopsis=$(head -1 <<<"$description")
long=$(tail -n +2 <<<"$description" | sed 's/^ //')
[ -n "$synopsis" ] && [ -n "$long" ] || fail "Description needs a synopsis and a long description"
# The long description adds to the synopsis; it does not say it again.
if grep -qiF -- "$synopsis" <<<"$long"; then
  fail "the long description repeats the synopsis '$synopsis'"
fi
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

appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "metainfo does not name the licence"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $app_id.desktop"
# Offered, not imposed: where no default is set, desktops open a file with the first program
# (by name) whose entry lists its type, so the entry lists none a text editor or an office
# suite opens; the metainfo says the same. Tried as a desktop would, in a scratch data folder
# beside stand-ins for a text editor and a word processor: each stays the default for its types.
desktop_types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort -u)
# (xmllint ends with status 10 when the metainfo names no type at all.)
metainfo_types=$({ xmllint --xpath '//component/provides/mediatype/text()' "$metainfo" 2>/dev/null || true; } \
  | sed 's/^[[:space:]]*//; s/[[:space:]]*$//; /^$/d' | sort -u)
if [ "$desktop_types" != "$metainfo_types" ]; then
  fail "the desktop entry's MimeType list and the metainfo's mediatypes differ (< desktop, > metainfo):"
  diff <(echo "$desktop_types") <(echo "$metainfo_types") | grep '^[<>]' >&2 || true
fi
grep -Eq '^Exec=[^ ]+ .*%[fFuU]' "$desktop" || fail "the desktop entry's Exec takes no file, so Open With cannot pass one"
xdg="$work/xdg"
mkdir -p "$xdg/data/applications" "$xdg/config"
cp "$desktop" "$xdg/data/applications/"
stand_in() {  # ID TYPE...: a desktop entry for a program that opens the types
  local id=$1
  shift
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true %%f\nMimeType=%s;\n' \
    "$id" "$(IFS=';'; echo "$*")" >"$xdg/data/applications/$id.desktop"
}
text_types=(text/plain)
office_types=(text/rtf application/rtf application/vnd.oasis.opendocument.text
  application/vnd.openxmlformats-officedocument.wordprocessingml.document)
stand_in org.example.TextEditor "${text_types[@]}"
stand_in libreoffice-writer "${office_types[@]}"
update-desktop-database "$xdg/data/applications"
default_for() {  # TOOL TYPE: the desktop id that opens TYPE in the scratch desktop
  local query
  case $1 in
    xdg-mime) query=(xdg-mime query default "$2") ;;
    gio) query=(gio mime "$2") ;;
  esac
  env -i HOME="$xdg" PATH="$root/usr/bin:$PATH" XDG_DATA_HOME="$xdg/data" XDG_DATA_DIRS="$xdg/none" \
    XDG_CONFIG_HOME="$xdg/config" XDG_CONFIG_DIRS="$xdg/none" "${query[@]}" 2>/dev/null \
    | grep -oE '[[:alnum:]._-]+\.desktop' | head -1
}
for type in "${text_types[@]}" "${office_types[@]}"; do
  for tool in xdg-mime gio; do
    chosen=$(default_for "$tool" "$type")
    case $chosen in
      org.example.TextEditor.desktop | libreoffice-writer.desktop) ;;
      *) fail "$tool opens $type with '$chosen', not with the desktop's own program" ;;
    esac
  done
done
echo "defaults beside a text editor and a word processor: theirs for ${#text_types[@]} text and ${#office_types[@]} document types"

newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "metainfo's newest release is '$newest'; add a <release> for $version"
sed -n "/<release version=\"$version\"/,/<\/release>/p" "$metainfo" | grep -q '<description>' \
  || fail "metainfo's release $version has no description"

# --- licence and changelog
copyright="$share/doc/glimmerdex/copyright"
if [ -f "$copyright" ]; then
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" \
    || fail "copyright is not in the machine-readable format"
  grep -qx 'License: GPL-3.0-or-later' "$copyright" || fail "copyright does not name GPL-3.0-or-later"
fi
changelog="$share/doc/glimmerdex/changelog.gz"
if [ -f "$changelog" ]; then
  zcat "$changelog" | head -1 | grep -qF "glimmerdex ($version)" \
    || fail "changelog.gz does not begin with the entry for $version"
fi

shipped_sizes=()
for size in "${icon_sizes[@]}"; do
  png="$share/icons/hicolor/${size}x$size/apps/$app_id.png"
  [ -f "$png" ] || continue
  if file -b "$png" | grep -q "PNG image data, $size x $size,"; then
    shipped_sizes+=("$size")
  else
    fail "the ${size}x$size icon is not a $size x $size PNG: $(file -b "$png")"
  fi
done
echo "icons: scalable SVG and PNG at ${shipped_sizes[*]} px"
grep -q '<svg' "$share/icons/hicolor/scalable/apps/$app_id.svg" || fail "the scalable icon is not SVG"

# --- the binaries run from the package, not from the build tree
fit="$root/usr/bin/glimmerdex-fit"
for bin in "$root"/usr/bin/*; do
  if readelf -d "$bin" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "$(basename "$bin") looks for libraries in the build tree"
  fi
done
help=$("$fit" --help) || fail "the packaged glimmerdex-fit --help fails"
# Documents and pictures come from the tool's module, found from the tool's own place.
docx="$(dirname "$0")/../tests/formats/fixtures/documents/libreoffice-7.4.docx"
"$fit" "$docx" | grep -q "The Lighthouse" || fail "the packaged glimmerdex-fit cannot read a .docx through its module"

# --- bash completion: the packaged script completes options and values of the packaged tool
completion="$share/bash-completion/completions/glimmerdex-fit"
if [ -f "$completion" ]; then
  # Prints what completing the words "$@" (the last one being typed) offers, sorted.
  complete_words() {
    PATH="$root/usr/bin:$PATH" bash -c '
      source "$1" && source "$2" || exit 1
      shift 2
      COMP_WORDS=(glimmerdex-fit "$@"); COMP_CWORD=$#
      COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
      _glimmerdex_fit glimmerdex-fit "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$bash_completion" "$completion" "$@"
  }
  offered=$(complete_words --to '' | tr '\n' ' ')
  for format in utf8 ti rtf 89t 9xt; do
    grep -qw -- "$format" <<<"$offered" || fail "completing --to does not offer $format: $offered"
  done
  offered=$(complete_words --to 9x | tr '\n' ' ')
  grep -qw 9xt <<<"$offered" && ! grep -qvE '^9x' < <(complete_words --to 9x) \
    || fail "completing --to 9x offers: $offered"
  [ "$(complete_words --target ti | tr '\n' ' ')" = "ti89 ti92p " ] \
    || fail "completing --target ti offers: $(complete_words --target ti | tr '\n' ' ')"
  complete_words --s | grep -qx -- '--stats' || fail "completing --s does not offer --stats"
  # A value the user makes up (a size, a name) completes to nothing rather than to its
  # placeholder; a folder option offers folders only.
  for option in --picture-size --name --folder --input-var; do
    offered=$(complete_words "$option" '' | tr '\n' ' ')
    [ -z "${offered// /}" ] || fail "completing $option offers: $offered"
  done
  mkdir -p "$work/completing/pictures"
  touch "$work/completing/book.txt"
  offered=$(cd "$work/completing" && complete_words --pictures '' | tr '\n' ' ')
  [ "$offered" = "pictures " ] || fail "completing --pictures offers: $offered"
  offered=$(cd "$work/completing" && complete_words -o '' | tr '\n' ' ')
  [ "$offered" = "book.txt pictures " ] || fail "completing -o offers: $offered"
fi

# --- man pages: each renders without warnings, has a NAME line whatis can index, its exit
# status and its see-also references with sections
for man_page in "$share"/man/man1/*.1.gz; do
  page_name=$(basename "$man_page" .1.gz)
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page_name man page warnings: $warnings"
  lexgrog "$man_page" >/dev/null 2>&1 || fail "lexgrog cannot read the NAME section of $page_name.1"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_page" 2>/dev/null | col -b)
  grep -qx 'EXIT STATUS' <<<"$text" || fail "$page_name man page has no EXIT STATUS"
  see_also=$(sed -n '/^SEE ALSO$/,/^[^ ]/{/^ /p}' <<<"$text")  # its indented body only
  grep -qE '[a-z-]+\([0-9]\)' <<<"$see_also" || fail "$page_name man page's SEE ALSO names no page with its section"
  if grep -oE '\b(glimmerdex-[a-z]+|tilp)\b[^(]' <<<"$see_also" | grep -q .; then
    fail "$page_name man page's SEE ALSO names a page without its section"
  fi
done
# Each man page names the same options as its program's --help: none missing, none that
# the program does not take.
options_named() {  # the options a text names: -x and --long-name, one a line, sorted
  grep -oE -- '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' | sed 's/^[^-]*//' \
    | grep -vxE -- '-[[:alpha:]][[:alnum:]-]+' | sort -u
}
for bin in glimmerdex-fit glimmerdex-editor; do
  man_page="$share/man/man1/$bin.1.gz"
  [ -f "$man_page" ] || continue
  # --help answers without a display too.
  if ! bin_help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$bin" --help 2>&1); then
    fail "the packaged $bin --help fails: $bin_help"
    continue
  fi
  page_text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_page" 2>/dev/null | col -b)
  in_help=$(options_named <<<"$bin_help")
  in_page=$(options_named <<<"$page_text")
  if [ "$in_help" != "$in_page" ]; then
    fail "$bin's man page and --help name different options (< --help only, > man page only):"
    diff <(echo "$in_help") <(echo "$in_page") | grep '^[<>]' >&2 || true
  fi
  echo "$bin: --help and the man page both name $(echo $in_help)"
done

# --- what Debian's package checker says. Errors and warnings fail; of the informational
# tags, those about hardening flags and compiler notes left in the binaries fail too.
root_option=()
[ "$(id -u)" -ne 0 ] || root_option=(--allow-root)
status=0
lintian "${root_option[@]}" --fail-on error,warning --display-info --pedantic \
  --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
case $status in
  0) ;;
  1) fail "lintian reports errors or warnings" ;;
  *) fail "lintian could not check the package (status $status)" ;;
esac
if grep -E '^I: .*(hardening-no-|binary-has-unneeded-section)' "$work/lintian.log" >/dev/null; then
  fail "lintian finds binaries built without the hardening flags or not fully stripped"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
