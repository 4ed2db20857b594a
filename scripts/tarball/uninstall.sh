#!/usr/bin/env bash
# Removes what install.sh put in place: the same --user / --system choice.
exec "$(dirname "${BASH_SOURCE[0]}")/install.sh" --uninstall "$@"
