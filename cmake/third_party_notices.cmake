# Writes the notices of the libraries the Windows programs hold, one text
# beside them, as their licences ask of binary copies. Run by the build:
#   cmake -DPREFIX=DIR -DZLIB_COPYRIGHT=FILE -DZLIB_VERSION=V -DOUTPUT=FILE -P third_party_notices.cmake
# PREFIX is the libraries' prefix: its SOURCES names the Debian source
# package each was built from, and share/notices/PACKAGE holds what that
# package's sources say of its licence. zlib is Debian's MinGW build, whose
# copyright file comes with it.
cmake_minimum_required(VERSION 3.25)
foreach(required PREFIX ZLIB_COPYRIGHT ZLIB_VERSION OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "third_party_notices.cmake: ${required} is not set")
  endif()
endforeach()

set(rule "========================================================================")
set(text "Terrafold for Windows holds these libraries, each under its own licence.
Their notices follow, as each library's Debian source package gives them:
the library's own licence file, then Debian's record of the copyright and
licence of every file in its source (not every file listed is part of these
programs). Terrafold's own licence is in LICENSE.txt.
")

# The order users know them by: what reads the rasters first.
set(libraries "gdal=GDAL" "proj=PROJ" "sqlite3=SQLite" "libpng1.6=libpng")
file(STRINGS ${PREFIX}/SOURCES built_from)
foreach(library IN LISTS libraries)
  string(REGEX REPLACE "=.*" "" package ${library})
  string(REGEX REPLACE ".*=" "" title ${library})
  set(source ${built_from})
  string(REPLACE "." "\\." package_pattern ${package})
  list(FILTER source INCLUDE REGEX "^${package_pattern}=")
  list(LENGTH source found)
  set(notices ${PREFIX}/share/notices/${package})
  if(NOT found EQUAL 1 OR NOT IS_DIRECTORY ${notices})
    message(FATAL_ERROR "${PREFIX} names no source package ${package} or holds no notices of it")
  endif()
  string(REGEX REPLACE ".*=" "" version ${source})
  string(APPEND text "\n${rule}\n${title}: Debian source package ${package} ${version}\n${rule}\n")
  # The library's own file first, Debian's record after.
  file(GLOB own_files LIST_DIRECTORIES false RELATIVE ${notices} ${notices}/*)
  foreach(file IN LISTS own_files ITEMS debian/copyright)
    if(NOT EXISTS ${notices}/${file})
      message(FATAL_ERROR "${notices} holds no ${file}")
    endif()
    file(READ ${notices}/${file} content)
    string(APPEND text "\n--- ${file}\n\n${content}")
  endforeach()
endforeach()

file(READ ${ZLIB_COPYRIGHT} content)
string(APPEND text "\n${rule}\nzlib: Debian package libz-mingw-w64-dev ${ZLIB_VERSION}\n${rule}\n"
                   "\n--- debian/copyright\n\n${content}")
file(WRITE ${OUTPUT} "${text}")
