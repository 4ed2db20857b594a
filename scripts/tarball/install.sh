#!/usr/bin/env bash
# Installs CorvaneModel Emberline from this unpacked tarball, or removes it
# again (uninstall.sh, or --uninstall).
#   as a user: plug-ins into ~/.vst3 and ~/.lv2, programs into ~/.local/bin,
#              the menu entry, icons, manual page and documents into
#              ~/.local/share (or $XDG_DATA_HOME)
#   as root:   everything under /usr/local, where hosts also look
# Every file and every folder it creates is written to a list beside the
# documents, so removal takes away exactly those and nothing else.
set -euo pipefail

PACKAGE=corvanemodel-emberline
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

say()  { printf '[emberline] %s\n' "$*"; }
fail() { printf '[emberline] error: %s\n' "$*" >&2; exit 1; }

usage() {
  cat <<USAGE
Usage: install.sh [--user | --system] [--uninstall]
  --user       install for this user only (default unless run as root)
  --system     install for every user under /usr/local (default as root)
  --uninstall  remove what an earlier install.sh put there (same as uninstall.sh)
USAGE
}

mode=""
uninstall=false
for arg in "$@"; do
  case "$arg" in
    --user) mode=user ;;
    --system) mode=system ;;
    --uninstall) uninstall=true ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; fail "unknown option $arg" ;;
  esac
done
[ -n "$mode" ] || { [ "$(id -u)" -eq 0 ] && mode=system || mode=user; }

if [ "$mode" = system ]; then
  VST3_DIR=/usr/local/lib/vst3
  LV2_DIR=/usr/local/lib/lv2
  BIN_DIR=/usr/local/bin
  SHARE_DIR=/usr/local/share
else
  [ -n "${HOME:-}" ] && [ -d "$HOME" ] || fail "HOME is not set to an existing folder"
  VST3_DIR="$HOME/.vst3"
  LV2_DIR="$HOME/.lv2"
  BIN_DIR="$HOME/.local/bin"
  SHARE_DIR="${XDG_DATA_HOME:-$HOME/.local/share}"
fi
LIST="$SHARE_DIR/doc/$PACKAGE/installed-files"

# Where a file of the tarball's tree goes.
destination() {
  case "$1" in
    lib/vst3/*) printf '%s\n' "$VST3_DIR/${1#lib/vst3/}" ;;
    lib/lv2/*) printf '%s\n' "$LV2_DIR/${1#lib/lv2/}" ;;
    bin/*) printf '%s\n' "$BIN_DIR/${1#bin/}" ;;
    share/*) printf '%s\n' "$SHARE_DIR/${1#share/}" ;;
    *) return 1 ;;
  esac
}

# mkdir -p that records each folder it had to create, outermost first.
make_folder() {
  local dir="$1" missing=()
  while [ ! -d "$dir" ]; do missing=("$dir" "${missing[@]}"); dir="$(dirname "$dir")"; done
  for dir in "${missing[@]}"; do
    mkdir "$dir" || fail "cannot create $dir: check its permissions (or install with --user)"
    printf 'd %s\n' "$dir" >> "$NEW_LIST"
  done
}

# Removes the listed files; prints the listed folders, innermost first (the
# list has them outermost first).
remove_listed_files() {
  local line folders=()
  while IFS= read -r line; do
    case "$line" in
      "f "*) rm -f -- "${line#f }" ;;
      "d "*) folders=("${line#d }" "${folders[@]}") ;;
    esac
  done < "$LIST"
  [ ${#folders[@]} -eq 0 ] || printf '%s\n' "${folders[@]}"
}

if $uninstall; then
  [ -f "$LIST" ] || { say "nothing installed by install.sh --$mode was found (no $LIST)"; exit 0; }
  mapfile -t folders < <(remove_listed_files)
  rm -f -- "$LIST"
  # A folder that holds something else stays.
  for dir in "${folders[@]}"; do rmdir -- "$dir" 2>/dev/null || true; done
  say "removed CorvaneModel Emberline ($mode)"
  exit 0
fi

[ -d "$HERE/lib/vst3" ] && [ -d "$HERE/lib/lv2" ] && [ -d "$HERE/bin" ] \
  || fail "run this script from the unpacked tarball (lib/, bin/ and share/ beside it)"
if [ "$mode" = system ] && [ "$(id -u)" -ne 0 ]; then
  fail "--system installs under /usr/local: run it as root (sudo $0), or use --user"
fi

# The new list is collected aside and replaces the old one at the end.
NEW_LIST="$(mktemp)"
trap 'rm -f -- "$NEW_LIST"' EXIT
# A reinstall first takes away the earlier files (a newer tree may lack some)
# and keeps the earlier folders on the list, so removal still finds them.
if [ -f "$LIST" ]; then
  remove_listed_files | sed 's/^/d /' | tac >> "$NEW_LIST"
fi
make_folder "$(dirname "$LIST")"

while IFS= read -r -d '' source; do
  relative="${source#"$HERE"/}"
  target="$(destination "$relative")" || continue
  make_folder "$(dirname "$target")"
  mode_bits=0644
  [ -x "$source" ] && mode_bits=0755
  install -m "$mode_bits" -- "$source" "$target"
  printf 'f %s\n' "$target" >> "$NEW_LIST"
done < <(find "$HERE/lib" "$HERE/bin" "$HERE/share" -type f -print0 | sort -z)

# The menu entry starts the app by its full path, which need not be on PATH.
desktop="$SHARE_DIR/applications/com.ashgroveplugins.emberline.desktop"
sed -i "s|^Exec=.*|Exec=\"$BIN_DIR/emberline\"|" "$desktop"

install -m 0644 -- "$NEW_LIST" "$LIST"
say "installed CorvaneModel Emberline ($mode):"
say "  VST3: $VST3_DIR/CorvaneModel Emberline.vst3"
say "  LV2:  $LV2_DIR/CorvaneModel Emberline.lv2"
say "  apps: $BIN_DIR/emberline, $BIN_DIR/emberline-render, $BIN_DIR/emberline-measure"
if [ "$mode" = user ]; then
  case ":$PATH:" in *":$BIN_DIR:"*) ;; *) say "  add $BIN_DIR to PATH to start them by name" ;; esac
fi
say "remove it again with uninstall.sh --$mode"
