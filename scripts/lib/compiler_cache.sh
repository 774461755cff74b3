# shellcheck shell=bash
# Sourced by the scripts that build. Compiles go through ccache, whose
# results are kept outside the clone (beside the Windows libraries and
# clang-tidy's passes), so that a later build on the same machine, in this
# clone or a fresh one, compiles only what changed; a fresh machine compiles
# everything. Paths under the clone are hashed relative to it, and the
# working folder not at all, so that two clones share their results; an
# object is reused only when the compiler, its options and every byte it
# reads are the same, so the programs are the same whatever the cache holds.
#   cmake --preset X "${COMPILER_CACHE_ARGUMENTS[@]}"
# The arguments are read by the scripts that source this file:
# shellcheck disable=SC2034
COMPILER_CACHE_ARGUMENTS=()
if command -v ccache >/dev/null; then
  export CCACHE_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/terrafold/ccache"
  CCACHE_BASEDIR="$(pwd -P)"
  export CCACHE_BASEDIR
  export CCACHE_NOHASHDIR=1
  COMPILER_CACHE_ARGUMENTS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
