# shellcheck shell=bash
# GDAL, PROJ, sqlite and libpng for the Windows build. Debian ships no MinGW
# build of them, but its archive serves their source packages: apt fetches
# those (and checks their signatures) through a private sources list made
# from this machine's own, dpkg-source unpacks them with Debian's patches,
# and each is cross-built as a static library into one prefix, which keeps
# the licence notices of each source package in share/notices for the
# packages' THIRD-PARTY-NOTICES.txt. zlib is Debian's MinGW binary package
# (libz-mingw-w64-dev).
#
# The prefix is kept outside the clone, under a name made of the source
# versions and a hash of this recipe, so that every build and CI run on the
# machine reuses it and any change to the recipe builds a new one. It is
# built in a temporary folder and renamed into place only when whole.
# Sourced by scripts/windows-libraries.

# The source packages, pinned: the archive's security suite does not keep
# every version's sources, and these are the ones it serves.
WINDOWS_LIBRARY_SOURCES=(sqlite3=3.40.1-2+deb12u2 proj=9.1.1-1 libpng1.6=1.6.39-2+deb12u5 gdal=3.6.2+dfsg-1)

WINDOWS_LIBRARY_TRIPLET=x86_64-w64-mingw32
WINDOWS_LIBRARY_SYSROOT=/usr/$WINDOWS_LIBRARY_TRIPLET

windows_libraries_cache_root() {
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/terrafold"
}

# The versions and the recipe's hash: this file but its comment lines
# (rewording one builds nothing again), and the cross compiler's version,
# whose code the libraries hold.
windows_libraries_key() {
  # Without the compiler the key would be another: stop rather than name
  # a prefix no build will use.
  local compiler
  compiler=$("$WINDOWS_LIBRARY_TRIPLET-g++-posix" --version | head -n 1) || return 1
  local recipe
  recipe=$({
    grep -v '^[[:space:]]*#' "${BASH_SOURCE[0]}"
    echo "$compiler"
  } | sha256sum | cut -c 1-12)
  local versions
  versions=$(printf '%s\n' "${WINDOWS_LIBRARY_SOURCES[@]}" | sed 's/.*=//; s/[^A-Za-z0-9.]/_/g' | paste -sd -)
  echo "$versions-$recipe"
}

windows_libraries_prefix() {
  local key
  key=$(windows_libraries_key) || return 1
  echo "$(windows_libraries_cache_root)/windows-libraries-$key"
}

# The machine's own apt sources as deb-src entries: the same URIs, suites,
# components and keys, so that no archive is named here.
windows_libraries_write_source_list() {
  local list=$1
  : >"$list"
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$file" >>"$list"
    printf '\n' >>"$list"
  done
  if [ -f /etc/apt/sources.list ]; then
    local one_line="$list.list-format"
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >"$one_line"
    # apt reads .sources and .list files by their ending.
    # shellcheck disable=SC2015 # a list that cannot be moved is removed too
    [ -s "$one_line" ] && mv "$one_line" "${list%.sources}.list" || rm -f "$one_line"
  fi
}

# Fetches the pinned source packages into FOLDER with apt, through its own
# lists and cache; the system's apt state is left untouched. They are
# fetched into the folder FETCH, on the same file system, and renamed to
# FOLDER once all are there.
windows_libraries_fetch_sources() {
  local folder=$1 fetch=$2
  mkdir -p "$(dirname "$folder")"
  mkdir -p "$fetch/apt/lists/partial" "$fetch/apt/cache/archives/partial" "$fetch/apt/sources.list.d"
  local list="$fetch/apt/sources.list.d/deb-src.sources"
  windows_libraries_write_source_list "$list"
  [ -s "$list" ] || [ -s "${list%.sources}.list" ] || {
    echo "no apt sources found in /etc/apt to take source packages from" >&2
    return 1
  }
  local apt=(apt-get -q
    -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$fetch/apt/sources.list.d"
    -o Dir::State::Lists="$fetch/apt/lists" -o Dir::Cache="$fetch/apt/cache"
    -o Dir::State::status=/dev/null)
  # As root apt downloads as the _apt user, who cannot write into a home
  # folder's cache.
  [ "$(id -u)" -eq 0 ] && apt+=(-o APT::Sandbox::User=root)
  windows_libraries_logged "$fetch/apt/update.log" "${apt[@]}" update
  windows_libraries_logged "$fetch/apt/source.log" \
    env -C "$fetch" "${apt[@]}" source --download-only "${WINDOWS_LIBRARY_SOURCES[@]}"
  rm -rf "$fetch/apt"
  mv -T "$fetch" "$folder" 2>/dev/null || [ -d "$folder" ]
}

# The unpacked source of PACKAGE=VERSION, with Debian's patches applied.
windows_libraries_unpack() {
  local sources=$1 package_version=$2 into=$3
  local package=${package_version%%=*} version=${package_version#*=}
  # apt has checked the files against the archive's signed index;
  # dpkg-source, without Debian's keyring, can only warn that it cannot
  # check the .dsc, whose name holds the version without its epoch.
  dpkg-source -x "$sources/${package}_${version#*:}.dsc" "$into" >"$into.unpack.log" 2>&1 || {
    cat "$into.unpack.log" >&2
    return 1
  }
}

# A toolchain file for the libraries: the project's compilers and flags,
# and a search root of the MinGW sysroot and the prefix being built.
windows_libraries_write_toolchain() {
  local file=$1 prefix=$2
  cat >"$file" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $WINDOWS_LIBRARY_TRIPLET-gcc-posix)
set(CMAKE_CXX_COMPILER $WINDOWS_LIBRARY_TRIPLET-g++-posix)
set(CMAKE_RC_COMPILER $WINDOWS_LIBRARY_TRIPLET-windres)
set(CMAKE_FIND_ROOT_PATH $WINDOWS_LIBRARY_SYSROOT $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
EOF
}

# Runs a step with its output in LOG; when it fails, the end of the log is
# shown, since the work folder and the log go with it.
windows_libraries_logged() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 && return 0
  echo "windows-libraries: failed: $*" >&2
  tail -n 40 "$log" >&2
  return 1
}

# Configures, builds and installs one CMake project into the prefix.
# CMake's FindZLIB would take MinGW's import library, libz.dll.a, and every
# program would need zlib1.dll: it is given the static one.
windows_libraries_cmake() {
  local source=$1 build=$2
  shift 2
  windows_libraries_logged "$build.configure.log" \
    cmake -S "$source" -B "$build" -G Ninja -Wno-dev --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_LIBRARIES_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$WINDOWS_LIBRARIES_STAGE" -DCMAKE_PREFIX_PATH="$WINDOWS_LIBRARIES_STAGE" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
    -DZLIB_LIBRARY="$WINDOWS_LIBRARY_SYSROOT/lib/libz.a" -DZLIB_INCLUDE_DIR="$WINDOWS_LIBRARY_SYSROOT/include" \
    "$@"
  windows_libraries_logged "$build.build.log" cmake --build "$build" --parallel "$WINDOWS_LIBRARIES_JOBS"
  windows_libraries_logged "$build.install.log" cmake --install "$build"
}

# sqlite's Debian source holds no amalgamation: the host makes sqlite3.c
# (tclsh runs its generator), which is then cross-compiled alone.
windows_libraries_build_sqlite() {
  local source=$1 work=$2
  mkdir -p "$work/sqlite-host"
  windows_libraries_logged "$work/sqlite-host/configure.log" \
    env -C "$work/sqlite-host" "$source/configure" --disable-tcl
  windows_libraries_logged "$work/sqlite-host/make.log" \
    make -C "$work/sqlite-host" -j "$WINDOWS_LIBRARIES_JOBS" sqlite3.c
  mkdir -p "$work/sqlite-project"
  cp "$work/sqlite-host/sqlite3.c" "$work/sqlite-host/sqlite3.h" "$work/sqlite-host/sqlite3ext.h" \
    "$work/sqlite-project/"
  cat >"$work/sqlite-project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(sqlite3 C)
add_library(sqlite3 STATIC sqlite3.c)
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_ENABLE_COLUMN_METADATA)
install(TARGETS sqlite3 ARCHIVE DESTINATION lib)
install(FILES sqlite3.h sqlite3ext.h DESTINATION include)
EOF
  windows_libraries_cmake "$work/sqlite-project" "$work/sqlite-build"
}

# PROJ without its network and TIFF grids (the tool needs neither), and its
# database written by the host's sqlite3 from PROJ's own SQL.
windows_libraries_build_proj() {
  local source=$1 work=$2
  windows_libraries_cmake "$source" "$work/proj-build" \
    -DENABLE_TIFF=OFF -DENABLE_CURL=OFF -DBUILD_APPS=OFF -DBUILD_PROJSYNC=OFF \
    -DEXE_SQLITE3=/usr/bin/sqlite3 \
    -DSQLITE3_INCLUDE_DIR="$WINDOWS_LIBRARIES_STAGE/include" \
    -DSQLITE3_LIBRARY="$WINDOWS_LIBRARIES_STAGE/lib/libsqlite3.a"
}

windows_libraries_build_libpng() {
  local source=$1 work=$2
  windows_libraries_cmake "$source" "$work/libpng-build" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF
}

# GDAL with no library of the system's but PROJ and zlib, its own copies of
# libtiff, libgeotiff and json-c, and the drivers of the elevation formats
# the tool reads: GeoTIFF, VRT and MEM come with the core; RAW holds EHdr
# (BIL) and ENVI.
windows_libraries_build_gdal() {
  local source=$1 work=$2
  local driver drivers=()
  for driver in RAW AAIGRID SRTMHGT DTED USGSDEM XYZ HFA; do
    drivers+=("-DGDAL_ENABLE_DRIVER_$driver=ON")
  done
  windows_libraries_cmake "$source" "$work/gdal-build" \
    -DGDAL_USE_EXTERNAL_LIBS=OFF -DGDAL_USE_INTERNAL_LIBS=ON \
    -DGDAL_USE_ZLIB=ON -DGDAL_USE_ZLIB_INTERNAL=OFF \
    -DGDAL_USE_JPEG_INTERNAL=OFF -DGDAL_USE_PNG_INTERNAL=OFF -DGDAL_USE_GIF_INTERNAL=OFF \
    -DGDAL_USE_LERC_INTERNAL=OFF -DGDAL_USE_QHULL_INTERNAL=OFF -DGDAL_USE_OPENCAD_INTERNAL=OFF \
    -DGDAL_BUILD_OPTIONAL_DRIVERS=OFF -DOGR_BUILD_OPTIONAL_DRIVERS=OFF "${drivers[@]}" \
    -DBUILD_APPS=OFF -DBUILD_PYTHON_BINDINGS=OFF -DBUILD_JAVA_BINDINGS=OFF -DBUILD_CSHARP_BINDINGS=OFF
}

# The notices each library's licence asks to go with its binary copies,
# kept in the prefix as the source package holds them: its own licence
# file, and Debian's record of every file's copyright and licence.
WINDOWS_LIBRARY_NOTICES=(sqlite3=LICENSE.md proj=COPYING libpng1.6=LICENSE gdal=LICENSE.TXT)

windows_libraries_keep_notices() {
  local source=$1 package=$2
  local entry file=""
  for entry in "${WINDOWS_LIBRARY_NOTICES[@]}"; do
    [ "${entry%%=*}" = "$package" ] && file=${entry#*=}
  done
  local notices="$WINDOWS_LIBRARIES_STAGE/share/notices/$package"
  mkdir -p "$notices/debian"
  # shellcheck disable=SC2015 # either copy failing is the failure reported
  cp "$source/$file" "$notices/$file" && cp "$source/debian/copyright" "$notices/debian/copyright" || {
    echo "windows-libraries: $package's source has no $file or debian/copyright" >&2
    return 1
  }
}

# The exported CMake files name the prefix by its absolute path, which is
# the temporary folder's and changes when a cache is restored elsewhere:
# each is rewritten relative to where CMake finds it.
windows_libraries_make_relocatable() {
  local stage=$1
  local file
  while IFS= read -r -d '' file; do
    grep -qF "$stage" "$file" || continue
    # Every exported file finds the prefix from its own folder, three levels
    # down (lib/cmake/NAME).
    sed -i "s|$stage|\${CMAKE_CURRENT_LIST_DIR}/../../..|g" "$file"
  done < <(find "$stage/lib/cmake" -name '*.cmake' -print0)
  # pkg-config files and the *-config scripts are not used by the build
  # and would keep the path; the manuals and the shell completion of
  # programs not built are of no use.
  # shellcheck disable=SC2115 # stage is the caller's temporary prefix, never empty
  rm -rf "$stage/lib/pkgconfig" "$stage/share/pkgconfig" "$stage/bin" "$stage/share/man" "$stage/share/doc" \
    "$stage/share/bash-completion"
  if grep -rlF "$stage" "$stage/lib/cmake" >/dev/null; then
    echo "the exported CMake files still name $stage" >&2
    return 1
  fi
}

# Builds the whole prefix at PREFIX: in a temporary folder beside it, moved
# into place at the end, so an interrupted build leaves no half prefix. The
# libraries keep the folder they were built for (PROJ looks for its
# database there); it is gone once the prefix is in place, so a program
# that finds its database at all has found the one beside it, under Wine
# (whose drive Z: shows the whole Linux file system) as on Windows.
windows_libraries_build() {
  local prefix=$1
  local root
  root=$(dirname "$prefix")
  mkdir -p "$root"
  local work
  work=$(mktemp -d "$prefix.partial-XXXXXX")
  # shellcheck disable=SC2064 # the folder is fixed now
  trap "rm -rf '$work'" EXIT
  WINDOWS_LIBRARIES_STAGE="$work/prefix"
  WINDOWS_LIBRARIES_TOOLCHAIN="$work/toolchain.cmake"
  WINDOWS_LIBRARIES_JOBS=${TERRAFOLD_BUILD_JOBS:-$(nproc)}
  mkdir -p "$WINDOWS_LIBRARIES_STAGE"
  windows_libraries_write_toolchain "$WINDOWS_LIBRARIES_TOOLCHAIN" "$WINDOWS_LIBRARIES_STAGE"

  # The source packages are kept apart from any one prefix, so that a new
  # recipe does not fetch them again.
  local sources
  sources="$root/debian-sources/$(printf '%s\n' "${WINDOWS_LIBRARY_SOURCES[@]}" | sha256sum | cut -c 1-12)"
  if [ ! -d "$sources" ]; then
    echo "windows-libraries: fetching the source packages ${WINDOWS_LIBRARY_SOURCES[*]}"
    windows_libraries_fetch_sources "$sources" "$work/sources"
  fi

  local package_version step start
  for package_version in "${WINDOWS_LIBRARY_SOURCES[@]}"; do
    step=${package_version%%=*}
    start=$SECONDS
    echo "windows-libraries: building $package_version"
    windows_libraries_unpack "$sources" "$package_version" "$work/$step-source"
    case "$step" in
      sqlite3) windows_libraries_build_sqlite "$work/$step-source" "$work" ;;
      proj) windows_libraries_build_proj "$work/$step-source" "$work" ;;
      libpng1.6) windows_libraries_build_libpng "$work/$step-source" "$work" ;;
      gdal) windows_libraries_build_gdal "$work/$step-source" "$work" ;;
    esac
    windows_libraries_keep_notices "$work/$step-source" "$step"
    echo "windows-libraries: $package_version took $((SECONDS - start)) s"
  done

  windows_libraries_make_relocatable "$WINDOWS_LIBRARIES_STAGE"
  printf '%s\n' "${WINDOWS_LIBRARY_SOURCES[@]}" >"$WINDOWS_LIBRARIES_STAGE/SOURCES"
  # A rename within one folder: the prefix appears whole or not at all. If
  # another build put it there meanwhile, that one is as good.
  mv -T "$WINDOWS_LIBRARIES_STAGE" "$prefix" 2>/dev/null || [ -f "$prefix/SOURCES" ]
  rm -rf "$work"
  trap - EXIT
}
