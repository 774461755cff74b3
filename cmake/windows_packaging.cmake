# The Windows packages, made by CPack from one install tree
# (scripts/package --windows): a portable zip, its files in one folder
# terrafold-VERSION-windows-x86_64, and an NSIS installer,
# terrafold-VERSION-windows-x86_64-setup.exe. Both hold every program the
# build makes (terrafold-cli.exe, and the desktop tool, terrafold.exe, where
# it is built) beside the README, and what convert needs beside them: the
# conversion's DLL, terrafold-dem.dll, and PROJ's database, proj.db. The
# programs and the DLL are linked statically, so no MinGW runtime DLL goes
# with them. Terrafold has no licence text yet to put beside them.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME terrafold)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Terrafold developers")
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_STRIP_FILES ON)
# The NSIS commands below hold quotes and backslashes, kept as written.
set(CPACK_VERBATIM_VARIABLES ON)
# What differs between the zip and the installer, read by cpack for each.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows_package_per_generator.cmake)

# The installer: a 64-bit stub, like the programs. The default 32-bit one,
# where 32-bit programs cannot run (a 64-bit-only Wine), installs nothing
# and still exits 0. It installs into Program Files\Terrafold, adds the
# Start Menu folder "Terrafold" with the uninstaller's shortcut, and
# registers the uninstaller under the key "Terrafold" for Apps & Features.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Terrafold)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Terrafold)
set(CPACK_NSIS_PACKAGE_NAME Terrafold)
set(CPACK_NSIS_DISPLAY_NAME Terrafold)
set(CPACK_NSIS_URL_INFO_ABOUT ${TERRAFOLD_HOMEPAGE})
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# The desktop tool, where it is built, has the Start Menu entry "Terrafold"
# and gives Apps & Features its icon.
if(TARGET terrafold)
  set(CPACK_NSIS_MENU_LINKS terrafold${CMAKE_EXECUTABLE_SUFFIX} Terrafold)
  set(CPACK_NSIS_INSTALLED_ICON_NAME terrafold${CMAKE_EXECUTABLE_SUFFIX})
endif()
# The convert window has "Terrafold Convert" beside it.
if(TARGET terrafold-convert)
  list(APPEND CPACK_NSIS_MENU_LINKS terrafold-convert${CMAKE_EXECUTABLE_SUFFIX} "Terrafold Convert")
endif()
# The uninstaller removes the installer's registry key under the vendor's,
# but not the vendor's own, which would stay behind empty. This hook is the
# one the uninstaller runs after that removal.
set(CPACK_NSIS_DELETE_ICONS_EXTRA "DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")

include(CPack)
