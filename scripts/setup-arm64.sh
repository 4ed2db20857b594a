# The arm64 cross build's tools and libraries; sourced by setup.sh --arch arm64
# (which defines ROOT, CACHE, say, fail, as_root, check_disk and
# write_private_apt_conf).
#   - the cross compiler and qemu's user-mode emulator, installed on this
#     machine like any other build tool,
#   - the arm64 builds of the libraries the native build uses, downloaded as
#     .debs and unpacked into $CACHE/arm64/sysroot: nothing arm64 is installed,
#     and dpkg's list of architectures stays as it is.
# Both go through private apt configurations under $CACHE (own sources list,
# package lists and download cache) naming this system's Debian release.

ARM64_TOOLS=(g++-aarch64-linux-gnu qemu-user)
ARM64_LIBRARIES=(
  libasound2-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxcomposite-dev libfreetype-dev libfontconfig1-dev
  libcurl4-openssl-dev libpng-dev libjpeg-dev zlib1g-dev libflac-dev
  libgtest-dev libgmock-dev libbenchmark-dev libjack-jackd2-dev
)
# The C and C++ libraries' headers and start files come with the cross
# compiler; copies in the sysroot's include folder would shadow its own.
ARM64_SKIPPED='^(libc6-dev|linux-libc-dev|libcrypt-dev|libnsl-dev|libtirpc-dev|lib(stdc\+\+|gcc)-[0-9]+-dev)_'
ARM64_SYSROOT="$CACHE/arm64/sysroot"

# Writes a private apt configuration for one architecture and prints its path.
#   $1 folder name, $2 architecture, $3 dpkg status file it plans against
private_apt() {
  local dir="$CACHE/$1" arch="$2" status="$3" codename keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [ -n "$codename" ] || fail "cannot tell this system's Debian release from /etc/os-release"
  write_private_apt_conf "$dir" "$status" "APT::Architecture \"$arch\";" \
    "APT::Architectures { \"$arch\"; };" 'APT::Install-Recommends "false";'
  cat > "$dir/sources.list" <<SRC
deb [arch=$arch signed-by=$keyring] http://deb.debian.org/debian $codename main
deb [arch=$arch signed-by=$keyring] http://deb.debian.org/debian $codename-updates main
deb [arch=$arch signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main
SRC
  echo "$dir/apt.conf"
}

install_arm64_tools() {
  local missing=() p conf
  for p in "${ARM64_TOOLS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then say "cross compiler and qemu already installed"; return; fi
  say "installing ${missing[*]}"
  conf="$(private_apt apt-host "$(dpkg --print-architecture)" /var/lib/dpkg/status)"
  as_root env APT_CONFIG="$conf" apt-get -q update >/dev/null \
    || fail "could not read the Debian package index: check the network connection to deb.debian.org"
  as_root env APT_CONFIG="$conf" DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" \
    || fail "apt-get install failed for: ${missing[*]}"
}

# The libraries' .debs with everything they depend on, planned against an
# empty arm64 system so that nothing is taken for granted.
download_arm64_libraries() {
  local status="$CACHE/apt-arm64/empty-status" conf
  mkdir -p "$CACHE/apt-arm64"
  : > "$status"
  conf="$(private_apt apt-arm64 arm64 "$status")"
  say "downloading the arm64 libraries"
  APT_CONFIG="$conf" apt-get -q update >/dev/null \
    || fail "could not read the arm64 package index: check the network connection to deb.debian.org"
  APT_CONFIG="$conf" DEBIAN_FRONTEND=noninteractive apt-get install -y -q --download-only "${ARM64_LIBRARIES[@]}" >/dev/null \
    || fail "could not download the arm64 libraries: ${ARM64_LIBRARIES[*]}"
}

unpack_arm64_sysroot() {
  local debs="$CACHE/apt-arm64/cache/archives" stamp="$ARM64_SYSROOT/.emberline-packages" wanted deb link target
  wanted="$(printf '%s\n' "${ARM64_LIBRARIES[@]}")"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    say "arm64 sysroot already in $ARM64_SYSROOT"; return
  fi
  download_arm64_libraries
  check_disk 1500 "$CACHE"
  say "unpacking the arm64 libraries into $ARM64_SYSROOT"
  rm -rf "$ARM64_SYSROOT"
  mkdir -p "$ARM64_SYSROOT"
  for deb in "$debs"/*.deb; do
    [[ "$(basename "$deb")" =~ $ARM64_SKIPPED ]] && continue
    dpkg-deb -x "$deb" "$ARM64_SYSROOT" || fail "could not unpack $deb"
  done
  # Absolute links (libfoo.so -> /lib/...) would lead out of the sysroot.
  while IFS= read -r -d '' link; do
    target="$(readlink "$link")"
    [[ "$target" == /* ]] || continue
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$ARM64_SYSROOT$target")" "$link"
  done < <(find "$ARM64_SYSROOT" -type l -print0)
  echo "$wanted" > "$stamp"
}

# The packages' shlibs and symbols files gathered in the sysroot's DEBIAN/,
# where dpkg-shlibdeps -S finds what the arm64 .deb must depend on.
gather_arm64_shlibs() {
  local debs="$CACHE/apt-arm64/cache/archives" out="$ARM64_SYSROOT/DEBIAN" control deb kind
  [ -f "$out/symbols" ] && return
  control="$(mktemp -d)"
  rm -rf "$out.tmp"
  mkdir -p "$out.tmp"
  for deb in "$debs"/*.deb; do
    rm -rf "${control:?}"/*
    dpkg-deb --control "$deb" "$control" || fail "could not read the control files of $deb"
    for kind in shlibs symbols; do
      if [ -f "$control/$kind" ]; then cat "$control/$kind" >> "$out.tmp/$kind"; fi
    done
  done
  rm -rf "$control" "$out"
  mv "$out.tmp" "$out"
}

prepare_arm64() {
  [ "$(dpkg --print-architecture)" = amd64 ] || fail "the arm64 cross build is set up from an amd64 machine"
  install_arm64_tools
  unpack_arm64_sysroot
  gather_arm64_shlibs
}
