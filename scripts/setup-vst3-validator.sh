# Steinberg's VST3 validator, the format's reference checker; sourced by
# setup.sh, which builds it (and defines CACHE, say, fail, check_disk and
# trixie_sources_apt), and by validate.sh, which runs it. It is built from the upstream sources of Debian's
# vst3sdk source package (trixie), fetched through the same private apt tree
# as JUCE and checked against pinned digests, and only the validator target is
# compiled. The program is kept in the cache folder, one per version and
# architecture, so later runs and fresh clones reuse it.

VST3SDK_VERSION="3.7.10.14+~4.13.3"
VST3SDK_REVISION="4"
VST3_VALIDATOR_ROOT="$CACHE/vst3-validator/$VST3SDK_VERSION"
# The parts the validator is built from (the SDK's top-level CMake project,
# its CMake modules, base, the interfaces and public.sdk); VSTGUI is left out.
VST3SDK_DIGESTS="
0c9fa7b578f8549d6ce6efeb427e9c7df8ca0e018bea13a523b78bb167663b81  vst3sdk_${VST3SDK_VERSION}.orig.tar.gz
b9eb5c1e57ca2ef6b2560dd0e13822dd5a51e437b8f5a6c421b099d621d2bffb  vst3sdk_${VST3SDK_VERSION}.orig-base.tar.gz
f4699e910a67e585d7d177b2a48f6aa43706b3f073c8e454615f094484374349  vst3sdk_${VST3SDK_VERSION}.orig-cmake.tar.gz
fd426c6b26ef93fdfdc8aef7e9b836c1bf43f25b8a1ef4c0642a41fb9250ab8a  vst3sdk_${VST3SDK_VERSION}.orig-pluginterfaces.tar.gz
ca1f70406b36f0763c799085c67deed5befc69514cc2b9cacb804512e95db335  vst3sdk_${VST3SDK_VERSION}.orig-public-sdk.tar.gz"

# The validator's path for a Debian architecture (amd64 or arm64).
vst3_validator_path() { echo "$VST3_VALIDATOR_ROOT/$1/validator"; }

# Downloads the parts named in VST3SDK_DIGESTS that are not cached yet. apt's
# helper refuses a file whose digest differs from the pinned one; the
# package's other files (the .dsc, VSTGUI) are not needed.
fetch_vst3sdk() {
  local dl="$CACHE/downloads/vst3sdk" apt_conf uris digest file uri
  mkdir -p "$dl"
  local missing=0
  while read -r digest file; do
    [ -n "$file" ] && ! [ -f "$dl/$file" ] && missing=1
  done <<<"$VST3SDK_DIGESTS"
  if [ "$missing" -eq 1 ]; then
    say "fetching the VST3 SDK sources of Debian's vst3sdk $VST3SDK_VERSION-$VST3SDK_REVISION (trixie)"
    apt_conf="$(trixie_sources_apt)"
    APT_CONFIG="$apt_conf" apt-get -q update >/dev/null \
      || fail "could not read the trixie source index: check the network connection to deb.debian.org"
    uris="$(APT_CONFIG="$apt_conf" apt-get -q --print-uris source "vst3sdk=$VST3SDK_VERSION-$VST3SDK_REVISION" 2>/dev/null)" \
      || fail "the trixie source index has no vst3sdk $VST3SDK_VERSION-$VST3SDK_REVISION"
    while read -r digest file; do
      [ -n "$file" ] && ! [ -f "$dl/$file" ] || continue
      uri="$(awk -v f="$file" '$2 == f { gsub(/\047/, "", $1); print $1 }' <<<"$uris")"
      [ -n "$uri" ] || fail "the vst3sdk source package no longer lists $file"
      APT_CONFIG="$apt_conf" /usr/lib/apt/apt-helper -q download-file "$uri" "$dl/$file.part" "SHA256:$digest" >/dev/null \
        || fail "could not download $file, or it does not match its pinned digest"
      mv "$dl/$file.part" "$dl/$file"
    done <<<"$VST3SDK_DIGESTS"
  fi
  (cd "$dl" && sha256sum --quiet -c - <<<"$VST3SDK_DIGESTS") \
    || fail "the cached VST3 SDK sources in $dl do not match the pinned digests: delete $dl and run again"
}

# Builds the validator for one Debian architecture: this machine's with its
# own compiler, arm64 on amd64 with the cross compiler (run under qemu).
build_vst3_validator() {
  local arch="$1" dl="$CACHE/downloads/vst3sdk" target work sdk part
  target="$(vst3_validator_path "$arch")"
  if [ -x "$target" ]; then say "VST3 validator ($arch) already built"; return; fi
  fetch_vst3sdk
  check_disk 400 "$CACHE"
  work="$VST3_VALIDATOR_ROOT/build-$arch"
  sdk="$work/sdk"
  rm -rf "$work"
  mkdir -p "$sdk"
  tar -xzf "$dl/vst3sdk_${VST3SDK_VERSION}.orig.tar.gz" -C "$sdk" --strip-components=1
  for part in base cmake pluginterfaces public-sdk; do
    mkdir -p "$sdk/${part/-/.}"
    tar -xzf "$dl/vst3sdk_${VST3SDK_VERSION}.orig-$part.tar.gz" -C "$sdk/${part/-/.}" --strip-components=1
  done
  # The other hosting examples need GTK and are not wanted; the SDK's CMake
  # adds whatever sample folders it finds.
  rm -rf "$sdk/public.sdk/samples/vst-hosting/"{audiohost,editorhost,inspectorapp}
  local cross=()
  if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    cross=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64
      -DCMAKE_C_COMPILER=aarch64-linux-gnu-gcc -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++
      "-DCMAKE_EXE_LINKER_FLAGS=-static-libstdc++ -static-libgcc")
  fi
  say "building Steinberg's VST3 validator ($arch, about two minutes)"
  cmake -S "$sdk" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${cross[@]}" \
    -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF \
    -DSMTG_RUN_VST_VALIDATOR=OFF -DSMTG_CREATE_PLUGIN_LINK=OFF >"$work/configure.log" 2>&1 \
    || fail "the VST3 SDK did not configure (see $work/configure.log)"
  cmake --build "$work/build" --target validator >"$work/build.log" 2>&1 \
    || fail "the VST3 validator did not build (see $work/build.log)"
  mkdir -p "$(dirname "$target")"
  cp "$work/build/bin/Release/validator" "$target.tmp"
  mv "$target.tmp" "$target"
  rm -rf "$work"
}
