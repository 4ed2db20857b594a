#!/bin/sh
# pkg-config for the arm64 cross build (see toolchain-arm64.cmake): only the
# sysroot's .pc files, with the sysroot before every path they give.
: "${EMBERLINE_ARM64_SYSROOT:?set by toolchain-arm64.cmake}"
PKG_CONFIG_SYSROOT_DIR="$EMBERLINE_ARM64_SYSROOT"
PKG_CONFIG_LIBDIR="$EMBERLINE_ARM64_SYSROOT/usr/lib/aarch64-linux-gnu/pkgconfig:$EMBERLINE_ARM64_SYSROOT/usr/share/pkgconfig"
export PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR
unset PKG_CONFIG_PATH
exec pkg-config "$@"
