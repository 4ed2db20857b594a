# Run by CPack once it has made the packages (CPACK_POST_BUILD_SCRIPTS), after
# DebianRepack.cmake, on each package where CPack made it. CPack's xz tarball
# uses xz's default window (8 MB), which finds nothing to share; it is packed
# again, under the same name, with preset 9: its 64 MB window reaches back
# over a whole binary to the same 15 MB of art in the one before, so the art
# is stored about once, as in the .deb. One thread, since xz's threads split
# the stream into blocks that each start with an empty window. The tar stream
# itself stays exactly as CPack made it.
find_program(XZ xz REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.tar\\.xz$")
        continue()
    endif()
    execute_process(COMMAND "${XZ}" -dc "${package}" COMMAND "${XZ}" -9 --threads=1 -c
        OUTPUT_FILE "${package}.tmp" COMMAND_ERROR_IS_FATAL ANY)
    file(RENAME "${package}.tmp" "${package}")
endforeach()
