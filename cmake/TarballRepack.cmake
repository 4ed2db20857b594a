# Run by CPack once it has made the packages (CPACK_POST_BUILD_SCRIPTS), after
# DebianRepack.cmake. CPack's tarball (gzip, whose 32 KB window finds nothing
# to share) is packed again as .tar.xz with xz's preset 9: its 64 MB window
# reaches back over a whole binary to the same 15 MB of art in the one before,
# so the art is stored about once, as in the .deb. One thread, since xz's
# threads split the stream into blocks that each start with an empty window.
# The tar stream itself stays exactly as CPack made it.
find_program(GZIP gzip REQUIRED)
find_program(XZ xz REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.tar\\.gz$")
        continue()
    endif()
    string(REGEX REPLACE "\\.gz$" ".xz" repacked "${package}")
    execute_process(COMMAND "${GZIP}" -dc "${package}" COMMAND "${XZ}" -9 --threads=1 -c
        OUTPUT_FILE "${repacked}.tmp" COMMAND_ERROR_IS_FATAL ANY)
    file(RENAME "${repacked}.tmp" "${repacked}")
    file(REMOVE "${package}")
endforeach()
