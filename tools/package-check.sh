#!/usr/bin/env bash
# Makes the Debian packages from the build in build/ (configured as
# tools/test.sh configures it) and checks them with lintian: no error, and
# every warning fixed or overridden with its reason in
# packaging/lintian-overrides. Installs the package into this machine with
# dpkg -i, looks up both manual pages, asks both programs their version and
# the installer its help, and has the installed builder make a bundle from
# the installed example's sources; that bundle must then install on an
# emulated Mac OS X volume and its uninstaller remove what it installed. The
# package is removed again at the end.
set -euo pipefail
if [[ $# -gt 0 ]]; then
  echo "usage: $0 (no arguments): builds, installs, checks and removes the Debian package on this machine"
  [[ $1 == -h || $1 == --help ]] && exit 0 || exit 2
fi
cd "$(dirname "$0")/.."
tools/setup.sh --package
SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO="sudo"

source tools/lib/configure.sh
configure_build build
cmake --build build -j"$(nproc)"
rm -f build/dsl-installer_*.deb build/dsl-installer-dbgsym_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(echo build/dsl-installer_*.deb)
dbgsym=$(echo build/dsl-installer-dbgsym_*.deb)
for package in "$deb" "$dbgsym"; do
  echo "== $package ($(du -k "$package" | cut -f1) KB):"
  dpkg-deb --info "$package" | sed -n 's/^ \(Package\|Version\|Depends\|Installed-Size\):/   \1:/p'
done

echo "== lintian"
lintian --fail-on error,warning "$deb" "$dbgsym"

$SUDO dpkg -i "$deb" >/dev/null
work=$(mktemp -d)
trap '$SUDO dpkg -r dsl-installer >/dev/null; rm -rf "$work"' EXIT
for linked in configuration.md platform.md robustness.md screenshots/install-macosx-001-window128-page1.png; do
  [[ -f /usr/share/doc/dsl-installer/docs/$linked ]] || { echo "the package lacks the README's docs/$linked" >&2; exit 1; }
done

echo "== Manual pages, versions and the installer's help"
for page in dsl-installer dsl-installer-bundle; do
  man -w "$page" >/dev/null || {
    echo "man finds no page $page (does a path-exclude in /etc/dpkg/dpkg.cfg.d leave out /usr/share/man?)" >&2
    exit 1
  }
  echo "   $(man -w "$page")"
done
for program in dsl-installer dsl-installer-bundle; do
  echo "   $("$program" --version)"
done
# No display and no script: --help must still answer, without a window.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u PLATFORM_SCRIPT dsl-installer --help)
for part in "usage: dsl-installer" PLATFORM_ROOT PLATFORM_UI "Exit status:"; do
  [[ $help == *"$part"* ]] || { echo "dsl-installer --help does not tell $part" >&2; exit 1; }
done
echo "   dsl-installer --help: $(wc -l <<<"$help") lines"

echo "== The installed builder makes a bundle from the installed example's sources"
cp -r /usr/share/dsl-installer/example "$work/sources"
sed -i 's/^ProgramFilesDir = .*/ProgramFilesDir = Packaged Modem/' "$work/sources/InstallerFiles/Installer.ini"
dsl-installer-bundle "$work/sources" "$work/Packaged.app"

echo "== The bundle installs on an emulated Mac OS X volume, and its uninstaller removes it"
volume=$work/volume
mkdir -p "$volume/Applications" "$volume/System/Library/Extensions" "$volume/Library/Modem Scripts" \
         "$volume/Library/Preferences"
cp -a "$work/Packaged.app" "$volume/Installer.app"
export PLATFORM_ROOT=$volume PLATFORM_SYSTEM_VERSION=10.2.8 PLATFORM_AUTH=grant PLATFORM_UI=headless \
       PLATFORM_SCRIPT=$work/script PLATFORM_TRANSCRIPT=$work/transcript
unset DISPLAY WAYLAND_DISPLAY

source tools/lib/volume-processes.sh

run_road() {
  printf "$2" >"$work/script"
  "$1" || true
  for _ in $(seq 300); do volume_processes_running "$volume" || return 0; sleep 0.1; done
  echo "processes of the volume still running" >&2
  return 1
}

program="Applications/Packaged Modem"
uninstaller="$program/Uninstall DSL Modem.app/Contents/MacOS/Uninstall DSL Modem"
run_road "$volume/Installer.app/Contents/MacOS/Installer" 'click 1051\nclick 1051\nclick 1051\n'
for item in "$program/DSL Modem Control.app" "$uninstaller" System/Library/Extensions/DSLModem.kext \
            "Library/Modem Scripts/DSL Modem Script"; do
  [[ -e "$volume/$item" ]] || { echo "package check failed: the installation did not make $item" >&2; exit 1; }
done
run_road "$volume/$uninstaller" 'click 1051\nclick 1051\n'
for item in "$program" System/Library/Extensions/DSLModem.kext "Library/Modem Scripts/DSL Modem Script"; do
  [[ ! -e "$volume/$item" ]] || { echo "package check failed: the removal left $item" >&2; exit 1; }
done
echo "package check: passed"
