# Installation layout and the packages (a Debian package and a relocatable
# tarball) made from it by CPack; scripts/package.sh builds and packs.
# Destinations are relative: the .deb puts them under /usr, the tarball keeps
# them as they are for its install.sh.
set(EMBERLINE_PACKAGE_NAME corvanemodel-emberline)
set(EMBERLINE_APP_ID com.ashgroveplugins.emberline)
set(EMBERLINE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(_package_src "${CMAKE_SOURCE_DIR}/resources/package")
set(_package_out "${CMAKE_BINARY_DIR}/package")

find_program(EMBERLINE_RSVG_CONVERT rsvg-convert)
find_program(EMBERLINE_GZIP gzip)
if(NOT EMBERLINE_RSVG_CONVERT OR NOT EMBERLINE_GZIP)
    message(FATAL_ERROR "rsvg-convert and gzip are needed for the desktop icons and the manual page.\n"
        "Run scripts/setup.sh, or install the Debian packages librsvg2-bin and gzip.")
endif()

# Read below at configure time.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/resources/ag_mark.svg" "${CMAKE_SOURCE_DIR}/LICENSE")

# The Standalone's icon: the maker's mark on the editor's panel colours.
file(READ "${CMAKE_SOURCE_DIR}/resources/ag_mark.svg" _mark_svg)
if(NOT _mark_svg MATCHES " d=\"([^\"]+)\"")
    message(FATAL_ERROR "resources/ag_mark.svg no longer holds one path with a d attribute")
endif()
set(EMBERLINE_MARK_PATH "${CMAKE_MATCH_1}")
set(_icon_svg "${_package_out}/icons/scalable/apps/${EMBERLINE_APP_ID}.svg")
configure_file("${_package_src}/icon.svg.in" "${_icon_svg}" @ONLY)
set(_package_files "")
foreach(size ${EMBERLINE_ICON_SIZES})
    set(_png "${_package_out}/icons/${size}x${size}/apps/${EMBERLINE_APP_ID}.png")
    add_custom_command(OUTPUT "${_png}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${_package_out}/icons/${size}x${size}/apps"
        COMMAND "${EMBERLINE_RSVG_CONVERT}" --width ${size} --height ${size} --output "${_png}" "${_icon_svg}"
        DEPENDS "${_icon_svg}"
        VERBATIM)
    list(APPEND _package_files "${_png}")
endforeach()

# gzip -9 -n of SOURCE into the package's build folder as NAME.gz, added to
# the files the package target makes; the result's path in VARIABLE.
function(emberline_gzip_package_file variable source name)
    set(gzipped "${_package_out}/${name}.gz")
    add_custom_command(OUTPUT "${gzipped}"
        COMMAND "${EMBERLINE_GZIP}" -9 -n -c "${source}" > "${gzipped}"
        DEPENDS "${source}"
        VERBATIM)
    set(_package_files ${_package_files} "${gzipped}" PARENT_SCOPE)
    set(${variable} "${gzipped}" PARENT_SCOPE)
endfunction()

# The programs in bin/ (each with a manual page in share/man/man1); the
# Standalone is installed as emberline.
set(EMBERLINE_PROGRAMS emberline emberline-render emberline-measure)
set(EMBERLINE_MANUAL_PAGES
    "${CMAKE_SOURCE_DIR}/standalone/emberline.1"
    "${CMAKE_SOURCE_DIR}/tools/render/emberline-render.1"
    "${CMAKE_SOURCE_DIR}/tools/measure/emberline-measure.1")
set(_man_pages "")
foreach(page IN LISTS EMBERLINE_MANUAL_PAGES)
    get_filename_component(name "${page}" NAME)
    emberline_gzip_package_file(gzipped "${page}" "${name}")
    list(APPEND _man_pages "${gzipped}")
endforeach()

# A Debian binary package documents its changes in changelog.gz; the newest
# entry must be this version's.
set(_changelog "${_package_src}/changelog")
file(STRINGS "${_changelog}" _changelog_head LIMIT_COUNT 1)
if(NOT _changelog_head MATCHES "^${EMBERLINE_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "The newest entry of ${_changelog} is not for version ${PROJECT_VERSION}: ${_changelog_head}")
endif()
emberline_gzip_package_file(_changelog_gz "${_changelog}" changelog)
add_custom_target(emberline_package_files ALL DEPENDS ${_package_files})

configure_file("${_package_src}/README" "${_package_out}/README" @ONLY)
file(READ "${CMAKE_SOURCE_DIR}/LICENSE" EMBERLINE_LICENCE_TEXT)
configure_file("${_package_src}/copyright.in" "${_package_out}/copyright" @ONLY)
# Software centres' entry for the Standalone; its screenshots are the README's
# pictures of the editor, published beside the plug-in's page.
set(EMBERLINE_SCREENSHOT_URL "${EMBERLINE_LV2_URI}/screenshots")
set(_metainfo "${_package_out}/${EMBERLINE_APP_ID}.metainfo.xml")
configure_file("${_package_src}/${EMBERLINE_APP_ID}.metainfo.xml.in" "${_metainfo}" @ONLY)

# Plug-in bundles where Linux hosts look for them system-wide.
get_target_property(_vst3_artefact Emberline_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(_lv2_artefact Emberline_LV2 JUCE_PLUGIN_ARTEFACT_FILE)
get_filename_component(_vst3_bundle "${_vst3_artefact}" NAME)
get_filename_component(_lv2_bundle "${_lv2_artefact}" NAME)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Emberline_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
    DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Emberline_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
    DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
# The Standalone's artefact is named after the product, with a space; on the
# command line it is plain "emberline".
install(PROGRAMS "$<TARGET_FILE:Emberline_Standalone>" DESTINATION bin RENAME emberline)
install(TARGETS emberline-render emberline-measure RUNTIME DESTINATION bin)
# Stripped when asked (cmake --install --strip, and in the packages), as
# Debian's dh_strip does: symbols nobody links against, and the compilers'
# .comment notes. install(TARGETS) strips a program only of its symbols.
set(_installed_programs "")
foreach(program IN LISTS EMBERLINE_PROGRAMS)
    string(APPEND _installed_programs " \"\${root}/bin/${program}\"")
endforeach()
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
        file(GLOB_RECURSE binaries
            \"\${root}/lib/vst3/${_vst3_bundle}/*.so\" \"\${root}/lib/lv2/${_lv2_bundle}/*.so\")
        foreach(binary IN LISTS binaries ITEMS${_installed_programs})
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment \"\${binary}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")
install(FILES "${_package_src}/${EMBERLINE_APP_ID}.desktop" DESTINATION share/applications)
install(FILES "${_metainfo}" DESTINATION share/metainfo)
install(DIRECTORY "${_package_out}/icons/" DESTINATION share/icons/hicolor)
install(FILES ${_man_pages} DESTINATION share/man/man1)
install(FILES "${_package_out}/copyright" "${_package_out}/README" "${_changelog_gz}"
    DESTINATION share/doc/${EMBERLINE_PACKAGE_NAME})

# The tarball is packed again with xz at a window that sees the art repeated
# in the three binaries (cmake/TarballRepack.cmake).
set(CPACK_GENERATOR DEB TXZ)
# CPack's own xz pass is only a first step; it may use every core.
set(CPACK_ARCHIVE_THREADS 0)
set(CPACK_PACKAGE_NAME ${EMBERLINE_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Ashgrove Plugins")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ashgrove Plugins <${EMBERLINE_COMPANY_EMAIL}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${EMBERLINE_COMPANY_WEBSITE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio transformer emulation plug-in (VST3, LV2, standalone)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "CorvaneModel Emberline colours sound the way an audio transformer does:\n"
    "a physical model of a magnetic core (Jiles-Atherton hysteresis) with the\n"
    "transformer's low-frequency roll-off and high-frequency resonance, in\n"
    "three characters (Jensen JT-115K-E, Neve LI1166, FINEMET core).\n"
    "\n"
    "This package holds the VST3 and LV2 plug-ins, the Standalone app,\n"
    "emberline-render, which renders audio files through the plug-in, and\n"
    "emberline-measure, which measures its response, distortion and aliasing.")
set(CPACK_PACKAGE_FILE_NAME "${EMBERLINE_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies come from the binaries themselves (dpkg-shlibdeps), except
# the X11 libraries, which JUCE opens at run time where dpkg-shlibdeps cannot
# see them; the windows of the Standalone and of the editor need them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
# The Standalone's JACK back-end opens libjack when it looks for devices.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2 | pipewire-jack")
if(CMAKE_CROSSCOMPILING)
    # The arm64 cross build (cmake/toolchain-arm64.cmake): CPack would name
    # this machine's architecture, and its dpkg-shlibdeps run would look for
    # arm64 libraries that only the sysroot holds.
    if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64" OR NOT EMBERLINE_ARM64_SYSROOT)
        message(FATAL_ERROR "Packages are cross-built for arm64 only, with cmake/toolchain-arm64.cmake")
    endif()
    set(EMBERLINE_DEB_ARCHITECTURE arm64)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_EMBERLINE_SYSROOT "${EMBERLINE_ARM64_SYSROOT}")
    set(CPACK_EMBERLINE_MULTIARCH aarch64-linux-gnu)
    set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/cmake/CrossDebianDepends.cmake")
else()
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE EMBERLINE_DEB_ARCHITECTURE
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${EMBERLINE_DEB_ARCHITECTURE})
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/cmake/DebianRepack.cmake" "${CMAKE_SOURCE_DIR}/cmake/TarballRepack.cmake")

# Only the tarball carries the scripts that install it.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/EmberlineCPackOptions.cmake")
file(WRITE "${CPACK_PROJECT_CONFIG_FILE}"
    "if(CPACK_GENERATOR STREQUAL \"TXZ\")\n"
    "    set(CPACK_INSTALLED_DIRECTORIES \"${CMAKE_SOURCE_DIR}/scripts/tarball;.\")\n"
    "endif()\n")

include(CPack)
