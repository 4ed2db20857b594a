# Messages and option checks shared by the scripts in scripts/. A script sets
# TAG (the word its messages start with) and then sources this file.
say()  { printf '\033[1m[%s]\033[0m %s\n' "$TAG" "$*"; }
fail() { printf '\033[1;31m[%s] error:\033[0m %s\n' "$TAG" "$*" >&2; exit 1; }

# usage LAST_LINE: the script's header comment (line 2 to LAST_LINE) is its help.
usage() { sed -n "2,${1}p" "$0" | sed 's/^# \{0,1\}//'; }

# need_value OPTION WHAT ARGS_LEFT: an option that takes a value must have one.
need_value() { [ "$3" -ge 2 ] || fail "$1 needs $2"; }
