#!/usr/bin/env bash
# Packs the already-built plug-ins and tools with CPack into a temporary
# folder (nothing is compiled) and inspects what a user would install: the
# Debian package's metadata and file list, the binaries' loadability and
# hardening, the desktop entry, the AppStream entry, the icons, the manual
# pages, lintian's verdict (where lintian is installed), and the tarball's
# size, install.sh and uninstall.sh in a scratch home folder. A cross build's package (ARCH not
# this machine's) runs its programs in EMULATOR, and is not loaded into a host
# nor checked with ldd, which only this machine's binaries allow.
# Usage: check_package.sh BUILD_DIR HOSTING_TEST PACKAGE VERSION LV2_URI WEBSITE EMAIL ARCH VST3_ARCH [EMULATOR...]
set -euo pipefail
usage="usage: $0 BUILD_DIR HOSTING_TEST PACKAGE VERSION LV2_URI WEBSITE EMAIL ARCH VST3_ARCH [EMULATOR...]"
[ $# -ge 9 ] || { echo "$usage" >&2; exit 2; }
build="$1" hosting_test="$2" package="$3" version="$4" uri="$5" website="$6" email="$7" arch="$8" vst3_arch="$9"
shift 9
emulator=("$@")
case "$arch" in
  amd64) machine="x86-64" ;;
  arm64) machine="ARM aarch64" ;;
  *) echo "no machine known for the Debian architecture $arch" >&2; exit 2 ;;
esac
native=0
[ "$arch" = "$(dpkg --print-architecture)" ] && [ ${#emulator[@]} -eq 0 ] && native=1
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
app_id=com.ashgroveplugins.emberline
vst3="usr/lib/vst3/CorvaneModel Emberline.vst3"
vst3_binary="$vst3/Contents/$vst3_arch-linux/CorvaneModel Emberline.so"
lv2="usr/lib/lv2/CorvaneModel Emberline.lv2"

work="$(mktemp -d)"
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() { printf 'FAIL: %s\n' "$*" >&2; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; echo "FAIL: cpack could not pack the build in $build" >&2; exit 1; }
deb="$(find "$work/out" -maxdepth 1 -name '*.deb')"
tarball="$(find "$work/out" -maxdepth 1 -name '*.tar.xz')"
[ -f "$deb" ] && [ -f "$tarball" ] || { echo "FAIL: cpack made no .deb and .tar.xz" >&2; exit 1; }
# The tarball holds the same tree as the .deb and is packed as tightly.
deb_size="$(stat -c %s "$deb")" tarball_size="$(stat -c %s "$tarball")"
[ "$tarball_size" -le $((deb_size * 110 / 100)) ] \
  || fail "the tarball ($tarball_size bytes) is more than 10 % larger than the .deb ($deb_size bytes)"

# --- package metadata
control="$(dpkg-deb --info "$deb" control)"
# A control field's value with its continuation lines.
field() { awk -v key="$1:" '$1 == key { on = 1; sub(/^[^:]+: */, ""); print; next } on && /^ / { print; next } { on = 0 }' <<<"$control"; }
[ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)', not $package"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)', not sound"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
[ "$(field Maintainer)" = "Ashgrove Plugins <$email>" ] || fail "Maintainer is '$(field Maintainer)'"
[ "$(field Homepage)" = "$website" ] || fail "Homepage is '$(field Homepage)', not $website"
description="$(field Description)"
head -1 <<<"$description" | grep -q 'transformer' || fail "Description's summary does not say what it is"
[ "$(wc -l <<<"$description")" -gt 2 ] || fail "Description has no long description"
awk 'length > 80 { exit 1 }' <<<"$description" || fail "Description has lines over 80 characters"
# Worked out by dpkg-shlibdeps from the binaries: the C library, and the
# libraries the plug-ins really link (ALSA for the Standalone, FreeType for
# text, curl for the feedback upload).
depends="$(field Depends)"
for library in libc6 libstdc++6 libasound2 libfreetype6 libcurl4; do
  grep -qE "(^|[ ,|])${library//+/\\+}( |,|\$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# --- file list: every file in its place, nothing else
contents="$(dpkg-deb --contents "$deb")"
files="$(grep -v '^d' <<<"$contents" | sed -E 's|^([^ ]+ +){5}\./||' | sort)"
expected=(
  "$vst3_binary"
  "$vst3/Contents/Resources/moduleinfo.json"
  "$lv2/libCorvaneModel Emberline.so"
  "$lv2/manifest.ttl"
  "$lv2/dsp.ttl"
  "usr/share/applications/$app_id.desktop"
  "usr/share/metainfo/$app_id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  "usr/share/doc/$package/copyright"
  "usr/share/doc/$package/README"
  "usr/share/doc/$package/changelog.gz"
)
# Every program in bin/ has its manual page.
programs=(emberline emberline-render emberline-measure)
for program in "${programs[@]}"; do expected+=("usr/bin/$program" "usr/share/man/man1/$program.1.gz"); done
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
for path in "${expected[@]}"; do
  grep -qxF -- "$path" <<<"$files" || fail "the package lacks /$path"
done
while IFS= read -r path; do
  case "$path" in
    "$vst3"/* | "$lv2"/*.ttl | "$lv2/libCorvaneModel Emberline.so" | usr/bin/* | usr/share/man/man1/*.1.gz) ;;
    usr/share/applications/"$app_id".desktop | usr/share/metainfo/"$app_id".metainfo.xml) ;;
    usr/share/icons/hicolor/*/apps/"$app_id".* | usr/share/doc/"$package"/*) ;;
    *) fail "the package holds an unexpected file /$path" ;;
  esac
done <<<"$files"
awk '$2 != "root/root" { bad = 1 } END { exit bad }' <<<"$contents" || fail "files not owned by root/root"
for program in "${programs[@]}"; do
  grep -qE "^-rwxr-xr-x .* \./usr/bin/$program\$" <<<"$contents" || fail "/usr/bin/$program is not an executable (rwxr-xr-x)"
done

# --- the unpacked package
root="$work/root"
dpkg-deb --extract "$deb" "$root"
for binary in "$root/usr/bin/emberline" "$root/usr/bin/emberline-render" "$root/usr/bin/emberline-measure" "$root/$vst3_binary" "$root/$lv2/libCorvaneModel Emberline.so"; do
  if [ "$native" -eq 1 ]; then
    missing="$(ldd "$binary" 2>&1 | grep 'not found' || true)"
    [ -z "$missing" ] || fail "${binary#"$root"} needs libraries that are not there: $missing"
  fi
  description="$(file -b "$binary")"
  grep -qF ", $machine," <<<"$description" || fail "${binary#"$root"} is not built for $machine: $description"
  grep -q ', stripped' <<<"$description" || fail "${binary#"$root"} is not stripped"
  # No compilers' notes in .comment.
  ! readelf -W --section-headers "$binary" | grep -qE '\] \.comment ' || fail "${binary#"$root"} keeps a .comment section"
  # Debian's hardening: relocations read-only after a load that binds every
  # symbol, stack guards, and the checked forms of the C library's functions.
  readelf -W --program-headers "$binary" | grep -qw GNU_RELRO || fail "${binary#"$root"} has no read-only relocations (RELRO)"
  readelf -W --dynamic "$binary" | grep -qE '\((FLAGS|FLAGS_1)\).*\bNOW\b' || fail "${binary#"$root"} is not bound at load time (-z now)"
  symbols="$(readelf -W --dyn-syms "$binary")"
  grep -qw '__stack_chk_fail' <<<"$symbols" || fail "${binary#"$root"} has no stack guards"
  grep -qE '__[a-z_]+_chk(@|$| )' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" || fail "${binary#"$root"} calls no checked (fortified) functions"
done
# Each binary answers only as its own format and keeps its code to itself:
# a plug-in that exported its classes could bind to another build's copy of
# them in a host that loads both.
own_exports() {
  readelf -W --dyn-syms --demangle "$1" |
    awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") { $1 = $2 = $3 = $4 = $5 = $6 = $7 = ""; sub(/^ +/, ""); print }' |
    grep -vE '^(std::|typeinfo for std::|typeinfo name for std::|vtable for std::)' | sort | tr '\n' ' ' || true
}
expect_exports() {
  local found; found="$(own_exports "$root/$1")"
  [ "$found" = "$2" ] || fail "/$1 exports [${found:0:300}], not [$2]"
}
expect_exports "$vst3_binary" "GetPluginFactory ModuleEntry ModuleExit "
expect_exports "$lv2/libCorvaneModel Emberline.so" "lv2_descriptor lv2ui_descriptor "
expect_exports usr/bin/emberline ""
grep -q 'GNU AFFERO GENERAL PUBLIC LICENSE' "$root/usr/share/doc/$package/copyright" || fail "the copyright file lacks the licence"

# The plug-ins load and run in a JUCE host, straight from the package's tree
# (the host is first shown a missing bundle, so a pass means it loaded these).
host() {
  EMBERLINE_HOSTED_VST3="$1" EMBERLINE_HOSTED_LV2="$2" \
    "$hosting_test" --gtest_filter='*ShowsSixParametersAndHonestLatency*' > "$work/hosting.log" 2>&1
}
if [ "$native" -eq 1 ]; then
  ! host "$work/none.vst3" "$work/none.lv2" || fail "the hosting test ignores the bundles it is pointed at"
  host "$root/$vst3" "$root/$lv2" || { cat "$work/hosting.log" >&2; fail "a host cannot load the packaged plug-ins"; }
fi
"$here/check_plugin_metadata.sh" "$root/$vst3" "$root/$lv2" "$uri" "$website" "$email" >/dev/null \
  || fail "the packaged plug-ins lack the maker's details"

desktop="$root/usr/share/applications/$app_id.desktop"
report="$(desktop-file-validate "$desktop" 2>&1)" && [ -z "$report" ] || fail "desktop entry: $report"
grep -qx 'Exec=emberline' "$desktop" || fail "the desktop entry does not start /usr/bin/emberline"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not use the installed icon"
for size in "${sizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "icon ${size}x$size is $(file -b "$png")"
done

metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
report="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)" || fail "AppStream entry: $report"
grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
  || fail "the AppStream entry does not launch the installed desktop entry"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the AppStream entry does not list release $version"
zcat "$root/usr/share/doc/$package/changelog.gz" | head -1 | grep -qF "$package ($version)" \
  || fail "the changelog's newest entry is not for $package $version"

# Each program's --help ends the program with its usage (the Standalone opens
# no window and writes no settings for it, with a display or without), and
# its manual page renders cleanly and documents exactly the options --help
# lists.
options() { grep -oE '(^|[[:space:],[(])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u; }
for program in "${programs[@]}"; do
  mkdir "$work/help-home"
  HOME="$work/help-home" XDG_CONFIG_HOME="$work/help-home/config" timeout 20 "${emulator[@]}" "$root/usr/bin/$program" --help \
    > "$work/help.txt" 2>&1 || fail "the packaged $program --help failed: $(cat "$work/help.txt")"
  grep -q '^Usage: ' "$work/help.txt" || fail "$program --help prints no usage: $(cat "$work/help.txt")"
  [ -z "$(find "$work/help-home" -mindepth 1)" ] || fail "$program --help wrote into the home folder"
  rm -rf "$work/help-home"
  manual="$root/usr/share/man/man1/$program.1.gz"
  page="$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$manual" 2>"$work/man.err" | col -b)"
  [ ! -s "$work/man.err" ] || fail "man warns about the manual page of $program: $(cat "$work/man.err")"
  [ "$(options < "$work/help.txt")" = "$(options <<<"$page")" ] \
    || fail "the manual page and --help of $program name different options: $(diff <(options < "$work/help.txt") <(options <<<"$page") | grep '^[<>]' | tr '\n' ' ')"
  # Each option as --help writes it, with its value (e.g. "--character 1|2|3").
  while IFS= read -r synopsis; do
    grep -qF -- "$synopsis" <<<"$page" || fail "the manual page of $program lacks \"$synopsis\" from --help"
  done < <(sed -n 's/^  \(-[^ ].*[^ ]\)\(  .*\)\{0,1\}$/\1/p' "$work/help.txt" | sed 's/  .*//; s/, /\n/')
done

# Debian's own package checker finds nothing at the error or warning level.
if command -v lintian >/dev/null; then
  if lintian --pedantic --display-info --fail-on none "$deb" > "$work/lintian.log" 2>&1; then
    findings="$(grep -E '^[EW]: |binary-has-unneeded-section' "$work/lintian.log" || true)"
    [ -z "$findings" ] || fail "lintian: $findings"
  else
    fail "lintian could not check the package: $(cat "$work/lintian.log")"
  fi
fi

# --- the tarball: the same tree plus install.sh and uninstall.sh
tar -xJf "$tarball" -C "$work"
top="$work/$(basename "$tarball" .tar.xz)"
[ -x "$top/install.sh" ] && [ -x "$top/uninstall.sh" ] || fail "the tarball lacks an executable install.sh and uninstall.sh"
tar_files="$(cd "$top" && find . -type f ! -name install.sh ! -name uninstall.sh | sed 's|^\./|usr/|' | sort)"
[ "$tar_files" = "$files" ] || fail "the tarball's tree differs from the package's: $(diff <(echo "$tar_files") <(echo "$files") | grep '^[<>]' | tr '\n' ' ')"

# Installed for a user into an empty home and removed again: nothing is left.
home="$work/home"
mkdir "$home"
run_user() { env -u XDG_DATA_HOME HOME="$home" PATH="$PATH" "$@" > "$work/tarball.log" 2>&1 || { cat "$work/tarball.log" >&2; return 1; }; }
run_user "$top/install.sh" --user || fail "install.sh --user failed"
for path in ".vst3/CorvaneModel Emberline.vst3/Contents/$vst3_arch-linux/CorvaneModel Emberline.so" \
            ".lv2/CorvaneModel Emberline.lv2/manifest.ttl" ".local/bin/emberline" ".local/bin/emberline-render" ".local/bin/emberline-measure" \
            ".local/share/applications/$app_id.desktop" ".local/share/icons/hicolor/48x48/apps/$app_id.png" \
            ".local/share/man/man1/emberline.1.gz" ".local/share/man/man1/emberline-render.1.gz" \
            ".local/share/man/man1/emberline-measure.1.gz" ".local/share/metainfo/$app_id.metainfo.xml" \
            ".local/share/doc/$package/copyright"; do
  [ -f "$home/$path" ] || fail "install.sh --user did not install ~/$path"
done
[ -x "$home/.local/bin/emberline" ] || fail "install.sh --user did not keep the Standalone executable"
grep -qxF "Exec=\"$home/.local/bin/emberline\"" "$home/.local/share/applications/$app_id.desktop" \
  || fail "the user's desktop entry does not start ~/.local/bin/emberline"
report="$(desktop-file-validate "$home/.local/share/applications/$app_id.desktop" 2>&1)" && [ -z "$report" ] \
  || fail "the user's desktop entry: $report"
run_user "$top/install.sh" --user || fail "install.sh --user failed over an earlier install"
run_user "$top/uninstall.sh" --user || fail "uninstall.sh --user failed"
left="$(cd "$home" && find . -mindepth 1)"
[ -z "$left" ] || fail "uninstall.sh --user left behind: $(tr '\n' ' ' <<<"$left")"

[ "$failures" -eq 0 ] || exit 1
echo "package: $(basename "$deb") and $(basename "$tarball") hold every file in place"
