# What the Windows build takes from Debian's packages, which hold no MinGW
# builds of them: GoogleTest is built from the sources libgtest-dev ships,
# and CLI11, a header-only library, is used from its headers. GDAL, PROJ,
# sqlite and libpng are static libraries cross-built from Debian's source
# packages by scripts/windows-libraries, into a prefix kept outside the
# clone; zlib is Debian's MinGW build (libz-mingw-w64-dev).

# The prefix: asked of the script at every configure, since its name
# changes with the recipe, unless another is given.
set(TERRAFOLD_WINDOWS_LIBRARIES "" CACHE PATH
    "A prefix of GDAL, PROJ, sqlite and libpng built for Windows (default: the one scripts/windows-libraries names)")
set(windows_libraries ${TERRAFOLD_WINDOWS_LIBRARIES})
if(NOT windows_libraries)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-libraries --folder
                  OUTPUT_VARIABLE windows_libraries OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
if(NOT EXISTS ${windows_libraries}/SOURCES)
  message(FATAL_ERROR "No Windows libraries in ${windows_libraries}: "
                      "scripts/windows-libraries builds them (scripts/test --windows runs it)")
endif()
# What was found in another prefix is looked for again in this one.
if(NOT "${TERRAFOLD_WINDOWS_LIBRARIES_USED}" STREQUAL windows_libraries)
  foreach(found PNG_LIBRARY PNG_LIBRARY_RELEASE PNG_LIBRARY_DEBUG PNG_PNG_INCLUDE_DIR GDAL_DIR PROJ_DIR)
    unset(${found} CACHE)
  endforeach()
endif()
set(TERRAFOLD_WINDOWS_LIBRARIES_USED ${windows_libraries} CACHE INTERNAL "The prefix the last configure used")
list(APPEND CMAKE_FIND_ROOT_PATH ${windows_libraries})
list(APPEND CMAKE_PREFIX_PATH ${windows_libraries})
# The static zlib, so that no program needs zlib1.dll; FindZLIB would take
# the import library first.
set(ZLIB_LIBRARY /usr/${TERRAFOLD_MINGW_TRIPLET}/lib/libz.a CACHE FILEPATH "MinGW's static zlib")
set(ZLIB_INCLUDE_DIR /usr/${TERRAFOLD_MINGW_TRIPLET}/include CACHE PATH "MinGW's zlib headers")

# CLI11's headers, copied into the build folder so that the cross compiler
# is not given the host's /usr/include, whose system headers are Linux's.
find_path(TERRAFOLD_CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${TERRAFOLD_CLI11_HEADERS}/CLI DESTINATION ${CMAKE_BINARY_DIR}/cli11-headers)
add_library(terrafold_cli11 INTERFACE)
target_include_directories(terrafold_cli11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/cli11-headers)
add_library(CLI11::CLI11 ALIAS terrafold_cli11)

if(TERRAFOLD_BUILD_TESTS)
  set(TERRAFOLD_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, as libgtest-dev ships them")
  if(NOT EXISTS ${TERRAFOLD_GOOGLETEST_SOURCES}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${TERRAFOLD_GOOGLETEST_SOURCES}: install libgtest-dev")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TERRAFOLD_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()

# Listing a test program's tests runs it, under Wine: when ctest starts, in
# the prefix scripts/test has prepared by then, rather than during the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
