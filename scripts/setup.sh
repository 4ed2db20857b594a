#!/usr/bin/env bash
# Prepares this machine and this clone for building Emberline:
#   1. installs the Debian build and packaging dependencies (skipped when all
#      are present),
#   2. fetches Debian's JUCE 8.0.6 source package through a private apt
#      configuration (the system's apt sources are never touched), verifies it
#      and unpacks it with Debian's patches into external/juce, then applies
#      our own few fixes from scripts/juce-patches,
#   3. fetches the Figtree fonts from the npm registry into external/fonts,
#   4. builds Steinberg's VST3 validator from Debian's vst3sdk sources
#      (scripts/setup-vst3-validator.sh) into the cache folder.
# With --arch arm64 it also prepares the arm64 cross build
# (scripts/cross-build.sh): the cross compiler and qemu's user-mode emulator,
# and the arm64 libraries the build links, unpacked into a sysroot in the
# cache folder. Both come through a private apt configuration; the system's
# apt sources and its list of architectures stay as they are.
# Downloads and the compiler cache live in a per-user cache folder outside the
# clone, so a fresh clone on the same machine neither refetches nor recompiles
# JUCE from nothing. Safe to run again: every step checks before it works.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/lib/cache-folder.sh"
JUCE_VERSION="8.0.6+ds-2"
JUCE_DSC="juce_${JUCE_VERSION}.dsc"
FIGTREE_PACKAGE="@expo-google-fonts/figtree@0.4.1"
# Our fixes to JUCE (scripts/juce-patches), applied in this order after
# Debian's patches, each checked against its pinned digest first.
JUCE_PATCH_SUMS="aebb283d9465eb99b7a6f8554424ffca97642d45a6ae79da00e9323fe997191f  lv2-state-size.patch
6d0a3927de5f05d7f0f0c6c91ceb309e37e5fa2cc1bd169f2dd5e0135d4a0018  xml-single-line.patch"

TAG=setup; source "$ROOT/scripts/lib/messages.sh"

parse_arch_option 18 "$@"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config dpkg-dev
  libasound2-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxcomposite-dev libfreetype-dev libfontconfig1-dev
  libcurl4-openssl-dev libpng-dev libjpeg-dev zlib1g-dev libflac-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth lilv-utils serdi xz-utils ca-certificates patch
  clang libclang-rt-14-dev
  file librsvg2-bin desktop-file-utils man-db
  libjack-jackd2-dev jackd2 lv2-dev sordi lintian appstream
  jalv x11-utils
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@";
  elif command -v sudo >/dev/null; then sudo "$@";
  else fail "installing packages needs root: run as root or install sudo, or install by hand: ${PACKAGES[*]}"; fi
}

check_disk() {
  local need_mb=$1 dir=$2 avail
  mkdir -p "$dir"
  avail=$(df -Pm "$dir" | awk 'NR==2 {print $4}')
  [ "${avail:-0}" -ge "$need_mb" ] || fail "only ${avail} MB free in $dir, ${need_mb} MB needed: free some disk space and run again"
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # npm may come from Node.js's own packages rather than Debian's.
  command -v npm >/dev/null || missing+=(npm)
  if [ ${#missing[@]} -eq 0 ]; then say "build dependencies already installed"; return; fi
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -q || fail "apt-get update failed: check the network connection to the Debian archive"
  as_root apt-get install -y -q --no-install-recommends "${missing[@]}" \
    || fail "apt-get install failed for: ${missing[*]}"
}

# Writes $1/apt.conf for a private apt tree under $1 (its own sources list,
# package lists and download cache) that plans against the dpkg status file
# $2; any further arguments are extra configuration lines, as they stand.
write_private_apt_conf() {
  local dir="$1" status="$2"; shift 2
  mkdir -p "$dir/state/lists/partial" "$dir/cache/archives/partial" "$dir/etc/parts.d" "$dir/etc/preferences.d"
  {
    [ $# -eq 0 ] || printf '%s\n' "$@"
    cat <<CONF
Dir::Etc::SourceList "$dir/sources.list";
Dir::Etc::SourceParts "$dir/etc/parts.d";
Dir::Etc::PreferencesParts "$dir/etc/preferences.d";
Dir::State "$dir/state";
Dir::State::status "$status";
Dir::Cache "$dir/cache";
APT::Sandbox::User "$(id -un)";
CONF
  } > "$dir/apt.conf"
}

# A private apt tree in $CACHE/apt: its own sources list (trixie source
# packages only), state and cache, verified against the Debian archive keyring
# the system already has. Prints its configuration's path.
trixie_sources_apt() {
  local apt_dir="$CACHE/apt"
  write_private_apt_conf "$apt_dir" /var/lib/dpkg/status
  cat > "$apt_dir/sources.list" <<SRC
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main
SRC
  echo "$apt_dir/apt.conf"
}

fetch_juce() {
  local apt_dir="$CACHE/apt" dl="$CACHE/downloads/juce"
  local dest="$ROOT/external/juce" stamp="$ROOT/external/juce/.emberline-juce-version"
  # A tree unpacked with other patches, or none, is unpacked again.
  local wanted="$JUCE_VERSION"$'\n'"$JUCE_PATCH_SUMS"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    say "JUCE $JUCE_VERSION already unpacked in external/juce"; return
  fi
  check_disk 600 "$CACHE"
  mkdir -p "$dl"
  trixie_sources_apt >/dev/null
  if [ ! -f "$dl/$JUCE_DSC" ]; then
    say "fetching Debian's JUCE $JUCE_VERSION source package (trixie)"
    APT_CONFIG="$apt_dir/apt.conf" apt-get -q update >/dev/null \
      || fail "could not read the trixie source index: check the network connection to deb.debian.org"
    # apt checks every file against the signed Release index before keeping it.
    (cd "$dl" && APT_CONFIG="$apt_dir/apt.conf" apt-get -q source --download-only "juce=$JUCE_VERSION") \
      || fail "could not download the juce $JUCE_VERSION source package"
  fi
  say "unpacking JUCE with Debian's patches into external/juce"
  check_disk 300 "$ROOT"
  rm -rf "$dest" "$ROOT/external/juce.tmp"
  mkdir -p "$ROOT/external"
  # apt verified the files against the signed index when it fetched them; the
  # pinned digests also catch a cache that was damaged or swapped since.
  (cd "$dl" && sha256sum --quiet -c - <<SUMS) || fail "the cached JUCE source in $dl does not match the pinned digests: delete $dl and run again"
98f781365d85d35639b5c47416b769c3d68ad9858c8559fc6c80bb95710976a1  juce_8.0.6+ds-2.debian.tar.xz
875f60aa9810331de2b41dcc3b2d3af86dbcb8bbb4571b30d26e34cc3f96db58  juce_8.0.6+ds-2.dsc
4126ec8066866a1ccbc9cdd2beac712fd51e55ac7f24d8fdc45077b187a358ef  juce_8.0.6+ds.orig.tar.xz
SUMS
  # The uploader's key is not on a plain system, so dpkg-source warns about
  # the inline signature; the digests above are the check that counts.
  dpkg-source --no-copy -x "$dl/$JUCE_DSC" "$ROOT/external/juce.tmp" >"$CACHE/dpkg-source.log" 2>&1 \
    || fail "dpkg-source could not unpack $dl/$JUCE_DSC (see $CACHE/dpkg-source.log)"
  (cd "$ROOT/scripts/juce-patches" && sha256sum --quiet -c - <<<"$JUCE_PATCH_SUMS") \
    || fail "a patch in scripts/juce-patches does not match its pinned digest in setup.sh"
  local name
  while read -r _ name; do
    patch --batch --forward --quiet -p1 -d "$ROOT/external/juce.tmp" <"$ROOT/scripts/juce-patches/$name" >>"$CACHE/dpkg-source.log" 2>&1 \
      || fail "scripts/juce-patches/$name does not apply to JUCE $JUCE_VERSION (see $CACHE/dpkg-source.log)"
  done <<<"$JUCE_PATCH_SUMS"
  mv "$ROOT/external/juce.tmp" "$dest"
  echo "$wanted" > "$stamp"
}

# Figtree is OFL-licensed and not ours to commit: taken from the npm registry.
fetch_fonts() {
  local dest="$ROOT/external/fonts" dl="$CACHE/downloads/fonts"
  if [ -f "$dest/Figtree-Medium.ttf" ] && [ -f "$dest/Figtree-SemiBold.ttf" ]; then
    say "Figtree fonts already in external/fonts"; return
  fi
  mkdir -p "$dl" "$dest"
  if ! ls "$dl"/*.tgz >/dev/null 2>&1; then
    say "fetching $FIGTREE_PACKAGE from the npm registry"
    (cd "$dl" && npm pack --silent "$FIGTREE_PACKAGE" >/dev/null) \
      || fail "npm could not fetch $FIGTREE_PACKAGE: check the network connection to the npm registry"
  fi
  local tmp; tmp="$(mktemp -d)"
  tar -xzf "$dl"/*.tgz -C "$tmp"
  local medium semibold licence
  medium="$(find "$tmp" -name 'Figtree_500Medium.ttf' | head -1)"
  semibold="$(find "$tmp" -name 'Figtree_600SemiBold.ttf' | head -1)"
  licence="$(find "$tmp" -maxdepth 2 -iname 'LICENSE*' | head -1)"
  [ -n "$medium" ] && [ -n "$semibold" ] || fail "the npm package no longer ships the Figtree TrueType files"
  cp "$medium" "$dest/Figtree-Medium.ttf"
  cp "$semibold" "$dest/Figtree-SemiBold.ttf"
  [ -n "$licence" ] && cp "$licence" "$dest/LICENSE-Figtree.txt"
  rm -rf "$tmp"
}

# shellcheck source=scripts/setup-vst3-validator.sh
. "$ROOT/scripts/setup-vst3-validator.sh"

install_packages
fetch_juce
fetch_fonts
build_vst3_validator "$(dpkg --print-architecture)"
if [ "$ARCH" = arm64 ]; then
  # shellcheck source=scripts/setup-arm64.sh
  . "$ROOT/scripts/setup-arm64.sh"
  prepare_arm64
  build_vst3_validator arm64
fi
say "ready (cache: $CACHE)"
