# Run by CPack before it packs (CPACK_PRE_BUILD_SCRIPTS) in the arm64 cross
# build. CPack's own dpkg-shlibdeps run would look for the libraries the
# binaries need on this machine, where no arm64 library is installed; this
# one looks in the sysroot, whose DEBIAN/ folder holds the arm64 packages'
# shlibs and symbols files, and adds what it finds to the dependencies.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(binaries "")
foreach(file IN LISTS files)
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        list(APPEND binaries "${file}")
    endif()
endforeach()
if(NOT binaries)
    message(FATAL_ERROR "no binaries to work out the dependencies of in ${CPACK_TEMPORARY_DIRECTORY}")
endif()

# dpkg-shlibdeps wants a source package's debian/control to stand in.
set(work "${CPACK_TEMPORARY_DIRECTORY}.shlibdeps")
file(REMOVE_RECURSE "${work}")
file(WRITE "${work}/debian/control"
    "Source: ${CPACK_PACKAGE_NAME}\n\nPackage: ${CPACK_PACKAGE_NAME}\nArchitecture: any\n")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}"
        "DEB_HOST_MULTIARCH=${CPACK_EMBERLINE_MULTIARCH}" "DEB_HOST_GNU_TYPE=${CPACK_EMBERLINE_MULTIARCH}"
        dpkg-shlibdeps -O "-S${CPACK_EMBERLINE_SYSROOT}" ${binaries}
    WORKING_DIRECTORY "${work}"
    OUTPUT_VARIABLE found
    ERROR_VARIABLE errors
    RESULT_VARIABLE failed)
file(REMOVE_RECURSE "${work}")
if(failed OR NOT found MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps could not work out the arm64 dependencies:\n${errors}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
