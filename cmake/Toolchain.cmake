# Compiler settings shared by every target.

# ccache keyed relative to the clone, so a fresh clone on the same machine
# reuses the objects of an earlier one (JUCE above all).
find_program(EMBERLINE_CCACHE ccache)
if(EMBERLINE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    include(${CMAKE_CURRENT_LIST_DIR}/CacheFolder.cmake)
    # A one-word launcher: JUCE's helper build forwards it and cannot take a list.
    set(_launcher "${CMAKE_BINARY_DIR}/ccache-launcher.sh")
    file(WRITE "${_launcher}"
        "#!/bin/sh\n"
        "export CCACHE_DIR='${EMBERLINE_CACHE_FOLDER}/ccache'\n"
        "export CCACHE_BASEDIR='${CMAKE_SOURCE_DIR}'\n"
        "export CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=5G\n"
        "exec '${EMBERLINE_CCACHE}' \"$@\"\n")
    file(CHMOD "${_launcher}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_C_COMPILER_LAUNCHER "${_launcher}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${_launcher}")
endif()

# The model's arithmetic must not change with the machine: baseline x86-64,
# strict IEEE arithmetic (no fast-math, no contraction into FMA).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    add_compile_options(-march=x86-64 -mtune=generic)
endif()
add_compile_options(-ffp-contract=off -fno-fast-math)

# Compiles a target's files eight to a unit (a unity build): each file alone
# spent most of its compile on the JUCE and GoogleTest code they all share.
# File-local names must therefore differ between the files of one target.
# Sources marked SKIP_UNITY_BUILD_INCLUSION (JUCE's own) compile alone. GCC
# takes an included file for a header, where a test fixture in an anonymous
# namespace would be a fault; in a unit of files it is not.
function(emberline_compile_in_batches target)
    if(NOT EMBERLINE_COMPILE_IN_BATCHES)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${target} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
endfunction()

# Warnings for the project's own code (JUCE's sources bring their own).
add_library(emberline_warnings INTERFACE)
target_compile_options(emberline_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)

include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)
