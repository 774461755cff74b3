# Debian packages the project needs, and the one function that installs the
# missing ones. Sourced by the scripts; nothing is downloaded any other way.
# shellcheck shell=bash
# The lists are read by the scripts that source this file:
# shellcheck disable=SC2034

# Building the core, the command line tool and their tests. libpng encodes
# and decodes the 16-bit PNG heightmap; libgdal-dev: GDAL 3.6 for
# `terrafold-cli convert`. Only the command line links either. ccache keeps
# the compiles (scripts/lib/compiler_cache.sh).
BUILD_PACKAGES=(cmake ninja-build ccache g++ pkg-config libgtest-dev libgmock-dev libcli11-dev libpng-dev libgdal-dev)

# The Windows build (scripts/test --windows): MinGW-w64's x86-64 compiler
# in its POSIX-threads flavour (windres comes with it), Wine to run the
# programs and tests, the GoogleTest sources (googletest, built with the
# cross compiler), CLI11's headers, and Python, which writes the dialog
# resources and the icon. NSIS makes the installer (scripts/package
# --windows, and the test that installs it); that test starts the installed
# desktop tool on a virtual X server (Xvfb, found by xdotool). MinGW's
# static zlib is linked by the programs as well as by the libraries below.
WINDOWS_PACKAGES=(cmake ninja-build ccache g++-mingw-w64-x86-64-posix wine wine64 googletest libcli11-dev python3 nsis
                  xvfb xauth xdotool libz-mingw-w64-dev)

# GDAL, PROJ, sqlite and libpng for the Windows build, cross-built from
# Debian's source packages (scripts/windows-libraries): the cross compiler
# and MinGW's zlib, apt's source tools (dpkg-dev), make and tclsh to make
# sqlite's amalgamation, the host's sqlite3 to write PROJ's database, xz for
# the tarballs.
WINDOWS_LIBRARY_PACKAGES=(cmake ninja-build make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev tcl
                          sqlite3 xz-utils)

# The Windows desktop tool's tests (scripts/test --windows, through
# scripts/wine-display) and its screenshot: a virtual X server, a window
# manager, the fonts Debian's Wine ships (the templates' "MS Sans Serif"),
# and for the screenshot xdotool, xwininfo and ImageMagick.
WINDOWS_DESKTOP_TEST_PACKAGES=(xvfb openbox fonts-wine xdotool x11-utils imagemagick)

# The benchmarks (bench/): Google Benchmark. Only scripts/test and bench/run
# build them; an ordinary build does without.
BENCHMARK_PACKAGES=(libbenchmark-dev)

# The desktop tool: Qt 6 Widgets, Qt 6 Multimedia for the command tone, and a
# font so that text renders without a desktop (the UI tests run on Qt's
# offscreen platform).
UI_PACKAGES=(qt6-base-dev qt6-multimedia-dev fonts-dejavu-core)

# Tools the tests use beyond the build: ImageMagick reads the bitmaps; Python
# redraws the desktop icons to compare with the committed ones; the
# installed tree is checked with the desktop entry and AppStream validators,
# groff and man, and the Debian package is built and checked as scripts/package
# builds it.
TEST_PACKAGES=(imagemagick python3 desktop-file-utils appstream groff man-db dpkg-dev file lintian)

# scripts/package: CPack's Debian generator finds the programs with `file` and
# their dependencies with dpkg-shlibdeps (dpkg-dev); lintian checks the result.
PACKAGE_PACKAGES=(dpkg-dev file lintian)

# Driving the desktop tool on a virtual X server (scripts/xvfb-smoke,
# scripts/screenshots): the server, a window manager, keyboard and mouse.
DESKTOP_TEST_PACKAGES=(xvfb xauth xdotool openbox x11-utils imagemagick)

# The fuzz targets (fuzz/smoke): clang 14 with its sanitizer runtimes and
# libFuzzer, and zlib, whose CRC the PNG target uses to mend chunks.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev libfuzzer-14-dev zlib1g-dev)

# scripts/lint only: the formatter and the static checks (.clang-format,
# .clang-tidy, and shellcheck for the shell scripts, .shellcheckrc). Not
# needed to build or test.
LINT_PACKAGES=(clang-format-14 clang-tidy-14 shellcheck)

# bench/run and bench/convert-run only: GDAL's command line tools, the peers
# they time the tool against (gdal_fillnodata.py comes with python3-gdal),
# and GNU time for peak memory. Never a dependency of the build or the tests.
BENCH_PACKAGES=(gdal-bin python3-gdal time)

# scripts/compare-windows-outputs: GDAL's gdal_translate gives the
# conversion's projected input its coordinate system and bounds, and Python
# counts the warped samples the two builds place differently.
COMPARE_PACKAGES=(gdal-bin python3)

# Installs every package of the given lists that is not installed yet:
# `apt-get update` once, then a non-interactive install. Works as root and
# through sudo; does nothing when all are there.
install_missing_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "installing ${missing[*]} needs root or sudo" >&2; return 1; }
    sudo=(sudo)
  fi
  echo "Installing missing Debian packages: ${missing[*]}"
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
}
