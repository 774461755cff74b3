# The Debian package, made by CPack from what `cmake --install` puts under
# /usr (scripts/package builds it). Its version is the project's; its
# dependencies are the shared libraries' packages as dpkg-shlibdeps finds them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME terrafold)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Terrafold developers")
set(CPACK_PACKAGE_CONTACT "The Terrafold developers <terrafold@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn elevation matrices into terrain scenery files")
set(CPACK_PACKAGE_DESCRIPTION
    "Terrafold reads a digital elevation matrix (raw signed 16-bit samples with a\n"
    "text header beside them) and writes the input files of a terrain scenery\n"
    "consumer: a 1024 x 1024 palettised map bitmap with its text descriptor, and a\n"
    "24-bit editable bitmap that carries every height, to retouch in a paint\n"
    "program and convert back.\n"
    "\n"
    "The package holds the desktop tool, terrafold, and its batch form,\n"
    "terrafold-cli.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TERRAFOLD_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window-system plugins at run time, so no library dependency
# names them; without them the desktop tool cannot open its window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
