# Cross-building the Windows programs on Debian: MinGW-w64's x86-64 compiler
# in its POSIX-threads flavour (std::thread and std::mutex need it), linked
# statically so that each .exe needs nothing but itself and the system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TERRAFOLD_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TERRAFOLD_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TERRAFOLD_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TERRAFOLD_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW tree only; programs that run
# during the build come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TERRAFOLD_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest runs each test program through Wine, in a prefix of the build
# folder's own (scripts/wine-prefix prepares it before the tests).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run ${CMAKE_BINARY_DIR}/wine-prefix)
