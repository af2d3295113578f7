# Installs the Debian packages the project needs, when any is missing. Sourced by scripts/run and
# scripts/test; quick when everything is there.

# Packages needed to build and run the program.
PERIMO_BUILD_PACKAGES=(cmake ninja-build g++ pkgconf qt6-base-dev qt6-svg-dev libqt6svg6
  qt6-qpa-plugins libxcb1-dev fonts-ipafont-gothic fonts-liberation2 librsvg2-bin)
# On X11 the layer reads the X server's monitors itself (RandR).
PERIMO_BUILD_PACKAGES+=(libxcb-randr0-dev)
# ICU: the tests check UTF-8 decoding against its converter, and the encoding benchmark sets its
# charset detection beside the program's own recognition.
PERIMO_BUILD_PACKAGES+=(libicu-dev)
# The Qt backend asks a Wayland compositor when it has taken a title (through Qt's connection,
# which only Qt's platform interface hands out).
PERIMO_BUILD_PACKAGES+=(libwayland-dev qt6-base-private-dev)
# The Debian package: CPack asks dpkg-shlibdeps which packages hold the libraries it links.
PERIMO_DEBIAN_PACKAGE_PACKAGES=(dpkg-dev)
# Further packages the tests use.
PERIMO_TEST_PACKAGES=(libgtest-dev xvfb xauth icewm xdotool x11-utils jq dpkg-dev file appstream
  desktop-file-utils)
# Monitors set, changed and taken away under the program on the test's X server.
PERIMO_TEST_PACKAGES+=(x11-xserver-utils)
# The package checks (gio: which programs the desktop offers for a file), and the desktop's own
# file dialog (through Qt's GTK platform theme) in Japanese for the end-to-end test.
PERIMO_PACKAGE_TEST_PACKAGES=(lintian libglib2.0-bin qt6-gtk-platformtheme qt6-translations-l10n
  locales)
# The fuzz target: clang with its libFuzzer runtime.
PERIMO_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# The Windows build (mingw-w64, its resources made from SVG) and its tests under Wine, with a
# Japanese locale and font.
PERIMO_WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  googletest librsvg2-bin imagemagick wine wine64 xvfb xauth icewm locales fonts-ipafont-gothic)
# The Japanese code pages' tables, read from iconv when the Windows build is built, by a program
# built for the build machine.
PERIMO_WINDOWS_PACKAGES+=(g++)
# The Windows packages: MSIs made with wixl and read back with msitools, zips, and Authenticode
# signatures (a throw-away certificate from openssl in the tests).
PERIMO_WINDOWS_PACKAGES+=(wixl msitools zip unzip osslsigncode openssl)
# The MSIs' summary times and codes, set through msitools' library from Python.
PERIMO_WINDOWS_PACKAGES+=(python3-gi gir1.2-libmsi-1.0)
# winget's manifests for the MSIs, read back and checked against winget's JSON schemas.
PERIMO_WINDOWS_PACKAGES+=(python3-yaml python3-jsonschema)
# Two builds of one commit compared (scripts/check-reproducible): clones of it, and diffoscope's
# report on whatever differs.
PERIMO_REPRODUCIBLE_PACKAGES=(git diffoscope)
# The tests on a Wayland compositor, and the benchmark of what the ticker costs the desktop.
# Qt's Wayland platform plugin is a package of its own.
PERIMO_WAYLAND_PACKAGES=(qt6-wayland sway xwayland wtype grim jq xdotool)
# GNOME's compositor, run headless in a session bus of its own, and keys to its Wayland clients
# through its remote-desktop interface.
PERIMO_WAYLAND_PACKAGES+=(mutter dbus-daemon python3-dbus)
# The tests on KDE Plasma's compositor, with Plasma's title bars.
PERIMO_KDE_PACKAGES=(kwin-wayland kwin-style-breeze xwayland dbus xdotool x11-utils)
# Keys to a program native on kwin's Wayland display: a small client of kwin's fake-input
# protocol, built by the test (the protocol's description, its code generator and a compiler).
PERIMO_KDE_PACKAGES+=(plasma-wayland-protocols libwayland-bin libwayland-dev linux-libc-dev gcc
  qt6-wayland)
# The benchmarks on a private X desktop (bc for the end-to-end load), and the soak.
PERIMO_DESKTOP_BENCH_PACKAGES=(xvfb xauth icewm xdotool x11-utils jq bc)
# The least clients the title cost is measured against, built by bench/title_cost.sh: Xlib, and
# libwayland-client with xdg-shell's description and its code generator.
PERIMO_DESKTOP_BENCH_PACKAGES+=(gcc libc6-dev libx11-dev libwayland-dev libwayland-bin
  wayland-protocols)
# Retaking the screenshots on a private X desktop.
PERIMO_SCREENSHOT_PACKAGES=(xvfb xauth icewm xdotool x11-utils imagemagick)
# The encoding benchmark: the detectors it compares (uchardet, nkf) and the packages whose
# Japanese texts make its corpus (manual pages, a dictionary, documentation), with msgunfmt for
# the message catalogues and perl for its tables.
PERIMO_ENCODING_BENCH_PACKAGES=(libuchardet-dev nkf manpages-ja skkdic debian-reference-ja gettext
  perl)

# Makes the ja_JP.UTF-8 locale when the machine lacks it (from the locales package).
perimo_make_japanese_locale() {
  locale -a | grep -qx 'ja_JP.utf8' && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
}

# Makes the de_DE.UTF-8 locale when the machine lacks it: under it Wine's ANSI code page is 1252,
# for the Windows tests' Western case.
perimo_make_german_locale() {
  locale -a | grep -qx 'de_DE.utf8' && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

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
  # Another install may hold the package database for a while; wait for it rather than fail.
  local wait_lock=(-o DPkg::Lock::Timeout=600)
  "${sudo[@]}" apt-get "${wait_lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_lock[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
}
