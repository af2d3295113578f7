# Installs the Debian packages the project needs, when any is missing. Sourced by scripts/run and
# scripts/test; quick when everything is there.

# Packages needed to build and run the program.
PERIMO_BUILD_PACKAGES=(cmake ninja-build g++ pkgconf qt6-base-dev qt6-svg-dev libqt6svg6
  qt6-qpa-plugins libxcb1-dev fonts-ipafont-gothic fonts-liberation2)
# Further packages the tests use.
PERIMO_TEST_PACKAGES=(libgtest-dev xvfb xauth icewm xdotool x11-utils)
# The fuzz target: clang with its libFuzzer runtime.
PERIMO_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

perimo_install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}
