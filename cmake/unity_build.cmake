# A unity build of the programs' libraries: each is compiled eight sources
# to a translation unit, so that the headers they share are read and their
# inline code compiled once per batch instead of once per source. It pays
# most for CLI11, whose every user compiles the whole parser (the command
# line's sources take a quarter of the time they take one by one), then for
# Qt's and GDAL's headers. The bytes the programs write do not change.
#
# On in the release, windows-release and asan presets (so that CI builds
# it), off in debug and windows: their compile commands are what clang-tidy
# reads, one source at a time.
#
# terrafold_dem_matrix stays one source at a time, for a fault of GCC 12
# (Debian's 12.2 and MinGW-w64's alike) from -O2 on: where the SLP
# vectorizer pairs two doubles that are each rounded to single precision
# and back, it makes of them a (vector(2) double)(vector(2) float) round
# trip, which the value numbering then folds into the unrounded vector, as
# if no precision were lost; the store back looks redundant and goes. As
# small as it gets:
#   struct P { double x, y; };
#   void f(P& p) { p.x = (float)p.x; p.y = (float)p.y; }
# is a bare `ret` with g++ -O2 (clang keeps both roundings, and -O1 or
# -fno-tree-slp-vectorize does too). Batched, headerCoordinate (in
# matrix_header_text.cpp) is inlined into matrix_grid.cpp's
# startWhereTheHeaderSays, whose west and north are such a pair: the grid
# started at the doubles asked for, not at the floats the header says, and
# the samples were taken off the places the load puts them. Compiled apart,
# the rounding is a call into another translation unit, which the
# vectorizer cannot pair.
option(TERRAFOLD_UNITY_BUILD "Compile the programs' libraries a few sources to a translation unit" OFF)

# terrafold_unity_build(TARGET...)
# A system's own sources (*_posix.cpp, *_windows.cpp, the win32/ and qt/
# folders' are portable within their layer) still compile alone: what the
# system headers define, windows.h's macros first, must not reach the
# portable sources batched with them.
function(terrafold_unity_build)
  if(NOT TERRAFOLD_UNITY_BUILD)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "_(posix|windows)\\.cpp$")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
      set_source_files_properties(${source} DIRECTORY ${folder} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endforeach()
endfunction()
