# Installs what building and testing need on a fresh Debian 12 machine, and nothing twice.
# Sourced by ./run and ./test.
# One line per need; the comments name the commands ./run, ./test and the tests call.
talvor_packages=(
  cmake ninja-build g++ pkg-config git                     # cmake, ctest, ninja, git
  libgtest-dev zlib1g-dev libstb-dev                       # test framework, stb_image, test images
  libgtk-3-dev libwebkit2gtk-4.1-dev                       # the GTK client
  g++-mingw-w64-x86-64-posix                               # the Windows client
  clang-format                                             # tests/check_format.sh
  clang libclang-rt-14-dev                                 # clang, clang++ and libFuzzer (fuzz/)
  wine wine64                                              # wine, wineboot, wineserver, winepath
  xvfb                                                     # Xvfb
  xdotool                                                  # xdotool
  trayer                                                   # trayer (an XEmbed notification area)
  dbus-daemon                                              # dbus-run-session (a private session bus)
  python3-gi gir1.2-glib-2.0                               # python3 with Gio (a StatusNotifier panel)
  x11-utils                                                # xdpyinfo, xwininfo, xprop
  x11-xserver-utils                                        # xsetroot
  openbox                                                  # openbox (a window manager for minimising)
  imagemagick                                              # import, convert
  python3                                                  # the demo operator site
  fonts-noto-cjk fonts-dejavu-core                         # the pages' and forms' text
  nsis dpkg-dev file                                       # makensis, dpkg-shlibdeps, file (packaging)
  iproute2 util-linux                                      # ip, unshare (tests/support/isolated.sh)
  curl                                                     # curl (tests/gtk/hostile_pages.sh asks the demo site)
  openssl gnupg apt-utils                                  # openssl, gpg, gpgv, apt-ftparchive (update feeds, apt repositories)
  mmdebstrap                                               # mmdebstrap (tests/packaging/apt_upgrade.sh's fresh system)
  procps                                                   # pgrep (the self-update test finds the relaunched client)
)

# What ./package needs: the two release builds and the tools that pack them.
talvor_package_packages=(
  cmake ninja-build g++ pkg-config libstb-dev libgtk-3-dev libwebkit2gtk-4.1-dev
  g++-mingw-w64-x86-64-posix nsis dpkg-dev
  openssl gnupg apt-utils  # the update feeds' signatures, the signed apt repositories
)

talvor_setup() {
  talvor_install "${talvor_packages[@]}"
}

# Installs the packages given that are missing.
talvor_install() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo="sudo"
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
      return 1
  fi
}

# The display and the demo site ./run starts the client with, as the tests do.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/scaffold.sh"
