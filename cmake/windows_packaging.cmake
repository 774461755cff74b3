# The Windows packages, made by CPack from one install tree
# (scripts/package --windows): a portable zip, its files in one folder
# terrafold-VERSION-windows-x86_64, and an NSIS installer,
# terrafold-VERSION-windows-x86_64-setup.exe. Both hold every program the
# build makes (terrafold-cli.exe, and the desktop tool, terrafold.exe, and
# the convert window, terrafold-convert.exe, where they are built) beside the
# README, and what convert needs beside them: the
# conversion's DLL, terrafold-dem.dll, and PROJ's database, proj.db. The
# programs and the DLL are linked statically, so no MinGW runtime DLL goes
# with them; the libraries they hold are named, with their licences, in
# THIRD-PARTY-NOTICES.txt, beside Terrafold's own LICENSE.txt.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

# The notices are written by the build from what the libraries' prefix
# kept of their Debian source packages, and from the copyright file of
# Debian's MinGW zlib, so that they are always those of the libraries
# linked.
set(zlib_copyright /usr/share/doc/libz-mingw-w64-dev/copyright)
execute_process(COMMAND dpkg-query --show --showformat=\${Version} libz-mingw-w64-dev
                OUTPUT_VARIABLE zlib_version COMMAND_ERROR_IS_FATAL ANY)
set(third_party_notices ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
file(GLOB_RECURSE library_notices ${windows_libraries}/share/notices/*)
add_custom_command(
  OUTPUT ${third_party_notices}
  COMMAND ${CMAKE_COMMAND} -DPREFIX=${windows_libraries} -DZLIB_COPYRIGHT=${zlib_copyright}
          -DZLIB_VERSION=${zlib_version} -DOUTPUT=${third_party_notices}
          -P ${CMAKE_CURRENT_LIST_DIR}/third_party_notices.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/third_party_notices.cmake ${windows_libraries}/SOURCES ${library_notices}
          ${zlib_copyright}
  COMMENT "Writing the third-party notices")
add_custom_target(terrafold_third_party_notices ALL DEPENDS ${third_party_notices})
install(FILES ${third_party_notices} DESTINATION .)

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
# The installer's licence page shows Terrafold's licence.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Apps & Features shows the size of what was installed, as the installer
# counts it in kilobytes once the files are in place.
string(APPEND CPACK_NSIS_DEFINES "\n!include FileFunc.nsh")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [[
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\Terrafold" "EstimatedSize" $0
]])
# The uninstaller removes the installer's registry key under the vendor's,
# but not the vendor's own, which would stay behind empty. This hook is the
# one the uninstaller runs after that removal.
set(CPACK_NSIS_DELETE_ICONS_EXTRA "DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
# The desktop tool, where it is built, has the Start Menu entry "Terrafold"
# and gives Apps & Features, the installer and the uninstaller its icon.
# The entry starts it in the user's Documents folder: saving before a
# matrix is read writes into the working folder, which in the install
# folder the user may not write to. The shortcut is every user's, so its
# folder is named by the variable each user's session expands. NSIS gives
# a shortcut the output folder as its working folder; it is set back to
# the install folder after.
if(TARGET terrafold)
  set(desktop_tool terrafold${CMAKE_EXECUTABLE_SUFFIX})
  set(CPACK_NSIS_INSTALLED_ICON_NAME ${desktop_tool})
  get_target_property(CPACK_NSIS_MUI_ICON terrafold TERRAFOLD_ICON_FILE)
  set(CPACK_NSIS_MUI_UNIICON ${CPACK_NSIS_MUI_ICON})
  set(CPACK_NSIS_CREATE_ICONS_EXTRA "
  StrCpy $OUTDIR \"%USERPROFILE%\\Documents\"
  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Terrafold.lnk\" \"$INSTDIR\\${desktop_tool}\"
  SetOutPath \"$INSTDIR\"")
  string(APPEND CPACK_NSIS_DELETE_ICONS_EXTRA "\n  Delete \"$SMPROGRAMS\\$MUI_TEMP\\Terrafold.lnk\"")
  # The last page offers to start it, in the same folder as the entry: the
  # installing user's Documents.
  string(APPEND CPACK_NSIS_DEFINES "
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT \"Run Terrafold\"
!define MUI_FINISHPAGE_RUN_FUNCTION StartTerrafold
Function StartTerrafold
  SetShellVarContext current
  SetOutPath \"$DOCUMENTS\"
  Exec '\"$INSTDIR\\${desktop_tool}\"'
FunctionEnd")
endif()
# The convert window has "Terrafold Convert" beside it, started in the same
# folder.
if(TARGET terrafold-convert)
  set(convert_window terrafold-convert${CMAKE_EXECUTABLE_SUFFIX})
  string(APPEND CPACK_NSIS_CREATE_ICONS_EXTRA "
  StrCpy $OUTDIR \"%USERPROFILE%\\Documents\"
  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Terrafold Convert.lnk\" \"$INSTDIR\\${convert_window}\"
  SetOutPath \"$INSTDIR\"")
  string(APPEND CPACK_NSIS_DELETE_ICONS_EXTRA "\n  Delete \"$SMPROGRAMS\\$MUI_TEMP\\Terrafold Convert.lnk\"")
endif()

include(CPack)
