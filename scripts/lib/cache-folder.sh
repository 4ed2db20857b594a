# The per-user cache folder of downloads, the compiler cache and the VST3
# validator, outside any clone (cmake/CacheFolder.cmake finds the same one);
# an empty variable counts as unset.
CACHE="${EMBERLINE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane-emberline}"
