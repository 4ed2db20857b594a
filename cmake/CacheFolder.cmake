# The per-user cache folder scripts/setup.sh fills (JUCE's source, the arm64
# sysroot) and the compiler cache lives in, found the way setup.sh finds it:
# $EMBERLINE_CACHE, else $XDG_CACHE_HOME/corvane-emberline, else
# ~/.cache/corvane-emberline, an empty variable counting as unset as it does
# there. Sets EMBERLINE_CACHE_FOLDER.
if(NOT "$ENV{EMBERLINE_CACHE}" STREQUAL "")
    set(EMBERLINE_CACHE_FOLDER "$ENV{EMBERLINE_CACHE}")
elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(EMBERLINE_CACHE_FOLDER "$ENV{XDG_CACHE_HOME}/corvane-emberline")
else()
    set(EMBERLINE_CACHE_FOLDER "$ENV{HOME}/.cache/corvane-emberline")
endif()
