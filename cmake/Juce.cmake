# JUCE 8: Debian's patched 8.0.6 source unpacked by scripts/setup.sh, or a
# checkout of the user's own given with -DJUCE_DIR=/path/to/JUCE.
set(JUCE_DIR "${CMAKE_SOURCE_DIR}/external/juce" CACHE PATH "JUCE 8 source tree")
if(NOT EXISTS "${JUCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No JUCE source tree at ${JUCE_DIR}.\n"
        "Run scripts/setup.sh to fetch and unpack it, or pass -DJUCE_DIR=/path/to/JUCE-8.")
endif()
add_subdirectory("${JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

# Debian's JUCE has its bundled codecs and image libraries removed; link the
# system's instead.
find_package(PkgConfig REQUIRED)
pkg_check_modules(EMBERLINE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET zlib libpng libjpeg flac)
