#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing. Sourced by run.sh and test.sh.
set -euo pipefail

packages=(build-essential cmake ninja-build ccache pkg-config qt6-base-dev qt6-svg-dev
          libregina3-dev regina-rexx googletest libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core fonts-liberation xvfb xauth xdotool openbox fluxbox xfwm4 dbus-daemon x11-utils
          libcups2-dev cups printer-driver-cups-pdf poppler-utils libxcb1-dev bindfs)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
