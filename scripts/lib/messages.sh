# Messages and option checks shared by the scripts in scripts/. A script sets
# TAG (the word its messages start with) and then sources this file.
say()  { printf '\033[1m[%s]\033[0m %s\n' "$TAG" "$*"; }
fail() { printf '\033[1;31m[%s] error:\033[0m %s\n' "$TAG" "$*" >&2; exit 1; }

# usage LAST_LINE: the script's header comment (line 2 to LAST_LINE) is its help.
usage() { sed -n "2,${1}p" "$0" | sed 's/^# \{0,1\}//'; }

# need_value OPTION WHAT ARGS_LEFT: an option that takes a value must have one.
need_value() { [ "$3" -ge 2 ] || fail "$1 needs $2"; }

# parse_arch_option LAST_HELP_LINE ARGS...: the one option of setup.sh and
# package.sh. Sets ARCH: empty for this machine, or arm64.
parse_arch_option() {
  local help_lines="$1"; shift
  ARCH=""
  while [ $# -gt 0 ]; do
    case "$1" in
      --arch) need_value "$1" arm64 $#; ARCH="$2"; shift 2 ;;
      -h|--help) usage "$help_lines"; exit 0 ;;
      *) fail "unknown option: $1 (see --help)" ;;
    esac
  done
  case "$ARCH" in
    ""|arm64) ;;
    *) fail "--arch takes arm64, not '$ARCH'" ;;
  esac
}
