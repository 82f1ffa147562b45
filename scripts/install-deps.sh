#!/usr/bin/env bash
# Installs the Debian packages that are missing, through sudo unless root.
set -euo pipefail
usage="Usage: scripts/install-deps.sh run|test
Installs the Debian packages that are missing: with run, those that building
and running the program need; with test, those and what the tests, the
benchmarks and the checks of the installed tree need besides."
. "$(dirname "$0")/command-line.sh"
take_arguments 1 1 "$@"

run_packages=(
    build-essential cmake pkg-config
    nlohmann-json3-dev libasio-dev libssl-dev libargon2-dev libgmp-dev
    libarchive-dev zlib1g-dev libicu-dev
    libgtk-3-dev libwebkit2gtk-4.1-dev
    util-linux
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool xclip x11-utils dbus-daemon argon2 tar clang-tidy
    desktop-file-utils appstream man-db groff-base python3
)

case $1 in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*) refuse "unexpected argument '$1'" ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
