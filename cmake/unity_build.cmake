# A unity build of the programs' libraries: each is compiled eight sources
# to a translation unit, so that the headers they share are read and their
# inline code compiled once per batch instead of once per source. It pays
# most for CLI11, whose every user compiles the whole parser (the command
# line's sources take a quarter of the time they take one by one), then for
# Qt's and GDAL's headers. The bytes the programs write do not change.
#
# On in the release, windows-release and asan presets (so that CI builds
# it), off in debug and windows: their compile commands are what clang-tidy
# reads, one source at a time. terrafold_dem_matrix stays one source at a
# time: batched, its grid tests failed in the release build (the header's
# single-precision bounds did not come out), for a reason not yet found.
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
