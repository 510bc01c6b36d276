#!/usr/bin/env bash
# Installs what the build and the tests need, on a fresh Debian machine.
# --clang (or --fuzz) adds clang 14 for the clang build and the fuzz
# targets; --package adds what the Debian packages are made and checked with,
# and what they need (binutils, which the builder strips with).
set -euo pipefail
packages=(cmake g++ make pkg-config libgtest-dev qt6-base-dev libgraphicsmagick++1-dev libncurses-dev liburing-dev
  libseccomp-dev fonts-dejavu-core xvfb xauth sudo tmux strace)
for option in "$@"; do
  case "$option" in
    --clang | --fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
    --package) packages+=(dpkg-dev file binutils lintian man-db) ;;
    *) echo "usage: $0 [--clang | --fuzz] [--package]" >&2; exit 2 ;;
  esac
done
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
