# Run by CPack once it has made the packages (CPACK_POST_BUILD_SCRIPTS).
# The two plug-in formats and the Standalone each embed the same 15 MB of
# editor art, already compressed (PNG) and a plug-in binary's length apart:
# CPack's default window (xz level 6, 8 MB) finds nothing to share, xz's
# preset 9 (64 MB) stores the art once. So the .deb is packed again with it;
# the files, their modes and the control data stay exactly as CPack made them.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -z9 --build "${tree}" "${package}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
