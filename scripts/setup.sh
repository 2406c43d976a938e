# Shared by scripts/run and scripts/test: installs what a fresh Debian machine lacks and
# configures and builds one build tree. Sourced, not run.

trelk_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

trelk_packages=(
  build-essential cmake ninja-build pkg-config ccache locales python3
  libxml2-dev libxslt1-dev libftdi1-dev libusb-1.0-0-dev libpcre2-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools dbus
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev
  libcli11-dev
  poppler-utils
)

trelk_install_packages() {
  local missing=()
  local pkg
  for pkg in "${trelk_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Trelk needs these packages. Install them, then run this command again:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# trelk_build BUILD_DIR [cmake options...]
trelk_build() {
  local dir=$1
  shift
  local jobs
  jobs=$(nproc)
  cmake -S "$trelk_root" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
}
