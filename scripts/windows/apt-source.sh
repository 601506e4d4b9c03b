# Fetches a Debian source package with a private apt setup: a deb-src entry for the same
# archive and keyring as the system's binary entry, used only for this fetch, so that the
# system's own sources and lists stay untouched.
kvex_apt_source() {
  local package=$1 version=$2 dest=$3
  local apt=$dest/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
  local uri keyring
  uri=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  keyring=$(awk '/^Signed-By:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  cat >"$apt/src.sources" <<SOURCES
Types: deb-src
URIs: ${uri:-http://deb.debian.org/debian}
Suites: bookworm bookworm-updates
Components: main
Signed-By: ${keyring:-/usr/share/keyrings/debian-archive-keyring.gpg}
SOURCES
  local options=(
    -o Dir::Etc::SourceList="$apt/src.sources" -o Dir::Etc::SourceParts="$apt/parts"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root
  )
  echo "== Fetching the $package $version source"
  apt-get "${options[@]}" -qq update </dev/null
  (cd "$dest" && apt-get "${options[@]}" -qq source --only-source "$package=$version" </dev/null >/dev/null)
}
