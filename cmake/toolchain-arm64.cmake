# Cross build for 64-bit ARM Linux from an x86-64 Debian machine: the cross
# compiler and qemu-user that scripts/setup.sh --arch arm64 installs, and the
# arm64 libraries it unpacks into a sysroot in the cache folder. Used by
# scripts/cross-build.sh.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

include(${CMAKE_CURRENT_LIST_DIR}/CacheFolder.cmake)
set(EMBERLINE_ARM64_SYSROOT "${EMBERLINE_CACHE_FOLDER}/arm64/sysroot")
if(NOT EXISTS "${EMBERLINE_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
    message(FATAL_ERROR "No arm64 sysroot at ${EMBERLINE_ARM64_SYSROOT}: run scripts/setup.sh --arch arm64")
endif()

# The C and C++ libraries come with the cross compiler; everything else is
# looked for in the sysroot, while the programs the build runs (rsvg-convert,
# gzip) are this machine's.
set(CMAKE_FIND_ROOT_PATH "${EMBERLINE_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
foreach(lang C CXX)
    set(CMAKE_${lang}_STANDARD_INCLUDE_DIRECTORIES
        "${EMBERLINE_ARM64_SYSROOT}/usr/include/aarch64-linux-gnu" "${EMBERLINE_ARM64_SYSROOT}/usr/include")
endforeach()
set(_libs "")
foreach(dir usr/lib/aarch64-linux-gnu lib/aarch64-linux-gnu)
    string(APPEND _libs " -L${EMBERLINE_ARM64_SYSROOT}/${dir} -Wl,-rpath-link,${EMBERLINE_ARM64_SYSROOT}/${dir}")
endforeach()
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "${_libs}")
endforeach()

# pkg-config answering from the sysroot. A wrapper rather than environment
# variables: JUCE configures its build-machine helper (juceaide) in a nested
# CMake run that must keep seeing this machine's libraries.
set(ENV{EMBERLINE_ARM64_SYSROOT} "${EMBERLINE_ARM64_SYSROOT}")
set(PKG_CONFIG_EXECUTABLE "${CMAKE_CURRENT_LIST_DIR}/arm64-pkg-config.sh" CACHE FILEPATH "pkg-config for the arm64 sysroot")

# Test programs, and the helpers JUCE runs to describe the plug-ins, run in
# qemu's user-mode emulator with the sysroot as their library folder.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${EMBERLINE_ARM64_SYSROOT}")
