# JACK lists its servers in one registry in /dev/shm with room for eight, and
# a server that ends without unregistering keeps its place for good: only a
# new server of the same name takes it back. Once the registry has filled,
# with servers of any user or test run, every new server is refused ("Too
# many servers already active"). A script that starts a server of its own
# sources this first, with its own path and arguments: it then runs again in
# a mount namespace of its own with an empty /dev/shm, where the system
# allows one (as root, or in a user namespace), and as it is otherwise.
#   source private_shm.sh "$0" "$@"
if [ -z "${EMBERLINE_PRIVATE_SHM:-}" ]; then
  export EMBERLINE_PRIVATE_SHM=1
  for namespaces in "--mount" "--user --map-root-user --mount"; do
    # shellcheck disable=SC2086 # the options are words of their own
    if unshare $namespaces sh -c 'mount -t tmpfs -o mode=1777 tmpfs /dev/shm' 2>/dev/null; then
      exec unshare $namespaces sh -c 'mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec bash "$@"' sh "$@"
    fi
  done
  echo "note: no /dev/shm of our own here; the JACK server shares the system's registry" >&2
fi
