# The portable Windows zip, made by CPack (scripts/package --windows):
# terrafold-cli.exe, linked statically so it needs nothing beside it, and the
# README, in one folder terrafold-cli-VERSION-windows-x86_64. Terrafold has
# no licence text yet to put beside them.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME terrafold-cli)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Terrafold developers")
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
