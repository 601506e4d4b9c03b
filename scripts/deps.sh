#!/usr/bin/env bash
# Installs the Debian packages the build, the tool and its tests need, when any is missing.
# Sourced by run.sh and test.sh; quiet and quick when everything is there.

KVEX_PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev fonts-dejavu-core
  libzbar-dev libqrencode-dev libminizip-dev
  xvfb xauth
  dbus-daemon at-spi2-core python3-pyatspi
  clang libclang-rt-14-dev valgrind
  locales
  dpkg-dev file desktop-file-utils appstream lintian
  poppler-utils librsvg2-bin zbar-tools
  qt6-translations-l10n
  libreoffice-calc-nogui  # the spreadsheet a club uses, run headless in the table tests
)

# Locales the window tests run under besides C.UTF-8: German writes decimals with ",", Egyptian
# Arabic with U+066B, which is neither of the marks a user types into a coordinate.
KVEX_TEST_LOCALES=(de_DE ar_EG)

# The Windows build (scripts/windows/): the MinGW-w64 cross compiler, what builds Qt and zbar
# from Debian's sources, GoogleTest's sources, wine to run the results, zip and NSIS to pack,
# Qt's German translations to ship, and what checks the command line's sheets under wine.
KVEX_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev ninja-build
  qt6-base-dev qt6-base-dev-tools googletest
  autoconf automake libtool gettext autopoint
  libzbar-dev libz-mingw-w64-dev librsvg2-bin icoutils wine wine64 fonts-wine xvfb xauth zip unzip nsis zbar-tools
  qt6-translations-l10n poppler-utils file binutils
)

# Lists the given packages (default: KVEX_PACKAGES) that are not installed.
kvex_missing_packages() {
  local pkg
  [ "$#" -gt 0 ] || set -- "${KVEX_PACKAGES[@]}"
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$pkg"
    fi
  done
}

# Installs the given packages (default: KVEX_PACKAGES) that are missing.
kvex_install_deps() {
  local missing
  mapfile -t missing < <(kvex_missing_packages "$@")
  [ "${#missing[@]}" -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing packages: ${missing[*]} (run as root or install sudo)" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -o DPkg::Lock::Timeout=900 -qq </dev/null
  "${sudo[@]}" apt-get install -o DPkg::Lock::Timeout=900 -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
}

kvex_missing_locales() {
  local name
  for name in "${KVEX_TEST_LOCALES[@]}"; do
    if ! locale -a 2>/dev/null | grep -qiE "^${name}\.utf-?8\$"; then
      printf '%s\n' "$name"
    fi
  done
}

# Generates the missing test locales (needs the locales package, root or sudo); quiet and quick
# when they are there.
kvex_install_test_locales() {
  local missing name
  mapfile -t missing < <(kvex_missing_locales)
  [ "${#missing[@]}" -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing locales: ${missing[*]} (run as root or install sudo)" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Generating locales: ${missing[*]/%/.UTF-8}"
  for name in "${missing[@]}"; do
    # localedef reports harmless warnings of the locale sources through its exit status.
    "${sudo[@]}" localedef -c -i "$name" -f UTF-8 "$name.UTF-8" </dev/null >/dev/null 2>&1 || true
  done
  mapfile -t missing < <(kvex_missing_locales)
  if [ "${#missing[@]}" -ne 0 ]; then
    echo "Could not generate the locales: ${missing[*]/%/.UTF-8}" >&2
    return 1
  fi
}

# The presets compile through ccache: paths below the checkout are hashed relative to it, so a
# clone in another folder (CI's clean clone, a second checkout) reuses what an earlier one built.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
