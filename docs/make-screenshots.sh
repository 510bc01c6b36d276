#!/usr/bin/env bash
# Takes the pictures in docs/screenshots: the example bundle on real windows
# (Qt's offscreen platform, no display needed), every panel of the
# installation and the removal road on both system generations (the ring
# on the default button is where the keyboard focus is), the About box, the
# install and remove error panels and an alert, the example's German texts,
# and (with Xvfb and xdotool) a person at a real X display: the application
# menu, a long installation halfway, Quit refused meanwhile;
# and (as root, with a user made for it) the password dialog of real sudo,
# after a wrong password too.
# Usage: docs/make-screenshots.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"

# A fresh emulated volume of one system generation with the bundle on it.
new_volume() {
  local volume=$work/$1
  rm -rf "$volume"
  if [[ $2 == 9.* ]]; then
    mkdir -p "$volume/Applications" "$volume/System Folder/Extensions/Modem Scripts" \
             "$volume/System Folder/Preferences" "$volume/System Folder/Control Panels"
  else
    mkdir -p "$volume/Applications" "$volume/System/Library/Extensions" "$volume/Library/Modem Scripts" \
             "$volume/Library/Preferences"
  fi
  cp -a "$build/Installer.app" "$volume/"
}

source tools/lib/volume-processes.sh

# have TOOL...: whether every one of the tools is installed (command -v
# alone answers yes when any one is).
have() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null || return 1
  done
}

# road NAME VOLUME VERSION SCRIPT PROGRAM [ARGUMENTS...]: runs the program
# and every process it relaunches, then keeps their pictures as NAME-*.png.
road() {
  local name=$1 volume=$work/$2 version=$3 script=$4 program=$5
  shift 5
  printf "$script" >"$work/script"
  rm -rf "$work/shots"
  env -u DISPLAY -u WAYLAND_DISPLAY PLATFORM_UI=qt QT_QPA_PLATFORM=offscreen PLATFORM_ROOT="$volume" \
      PLATFORM_SYSTEM_VERSION="$version" PLATFORM_AUTH=grant PLATFORM_SCRIPT="$work/script" \
      PLATFORM_SCREENSHOTS="$work/shots" PLATFORM_RESTART_COMMAND=true "$volume/$program" "$@" \
      >/dev/null 2>&1 || true
  while volume_processes_running "$volume"; do sleep 0.1; done
  keep_pictures "$name"
}

# keep_pictures NAME [halfway]: copies the pictures of a road as NAME-*.png,
# numbered anew. A picture of a progress bar halfway is kept only when asked
# for: whether a short installation is drawn halfway depends on the speed
# of the machine, and the other pictures keep their numbers without it.
keep_pictures() {
  local name=$1 picture number=0 kept=()
  for picture in "$work"/shots/*.png; do
    [[ $picture == *-halfway.png && ${2:-} != halfway ]] && continue
    number=$((number + 1))
    kept+=("$(printf '%03d-%s' "$number" "$(basename "$picture" | cut -d- -f2-)")")
    cp "$picture" "$out/$name-${kept[-1]}"
  done
  echo "$name: ${kept[*]}"
}

# page_shown N: waits until page N of the wizard has been drawn: its picture
# is taken as the page is shown, and until then its buttons take no key.
page_shown() {
  until compgen -G "$work/shots/*-window128-page$1.png" >/dev/null; do sleep 0.1; done
}

osx_uninstaller="Applications/DSL Modem/Uninstall DSL Modem.app/Contents/MacOS/Uninstall DSL Modem"
os9_uninstaller="Applications/DSL Modem/Uninstall DSL Modem.app/Contents/MacOSClassic/Uninstall DSL Modem"

new_volume osx 10.2.8
road install-macosx osx 10.2.8 'command 1\ncommand 4\nclick 1051\nclick 1051\nclick 1051\n' \
     Installer.app/Contents/MacOS/Installer
road remove-macosx osx 10.2.8 'click 1051\nclick 1051\nclick 1051\n' "$osx_uninstaller"

new_volume os9 9.2.2
road install-macos9 os9 9.2.2 'click 1051\nclick 1051\nclick 1051\n' Installer.app/Contents/MacOSClassic/Installer
road remove-macos9 os9 9.2.2 'click 1051\nclick 1051\nclick 1051\n' "$os9_uninstaller"

new_volume broken 10.2.8
sed -i 's/^DriverType = .*/DriverType = ISDN/' "$work/broken/Installer.app/Contents/InstallerFiles/Installer.ini"
rm "$work/broken/Installer.app/Contents/InstallerFiles/license.txt"
road install-error broken 10.2.8 'click 1051\nclick 1051\n' Installer.app/Contents/MacOS/Installer 2 INSTALL
road remove-error broken 10.2.8 'click 1051\n' Installer.app/Contents/MacOS/Installer 11 REMOVE

# The example's German texts (saved as UTF-8, with the program's own texts:
# the menu, the notes), a licence with line feeds, and a title and a button
# label longer than their room.
new_volume german 10.2.8
files=$work/german/Installer.app/Contents/InstallerFiles
sed -i 's/^Language = .*/Language = Deutsch/' "$files/Installer.ini"
sed -i -e 's/^ACCEPT = Annehmen$/ACCEPT = Annehmen und installieren/' \
       -e 's/^INSTALL_WELCOME_TITLE = Willkommen$/INSTALL_WELCOME_TITLE = Willkommen beim Installationsprogramm für das DSL-Modem/' \
       "$files/Strings.ini"
printf 'LIZENZVERTRAG FÜR DIE SOFTWARE DES DSL-MODEMS\n\nDie DSL-Modem-Firma gewährt Ihnen das Recht, diese Software mit einem DSL-Modem zu nutzen.\n\nDie Software wird so geliefert, wie sie ist, ohne jede Gewähr.\n' >"$files/license.txt"
road german-macosx german 10.2.8 'click 1051\nclick 1051\nclick 1051\n' Installer.app/Contents/MacOS/Installer

# A person at a real X display (Xvfb with openbox, driven by xdotool): the
# application menu, a long installation of 20000 files halfway, and Ctrl+Q
# refused while it works.
if have Xvfb openbox xdotool; then
  new_volume person 10.2.8
  for ((file = 0; file < 20000; file++)); do
    folder="$work/person/Installer.app/Contents/OSX/Apps/Data/Folder$((file / 500))"
    ((file % 500 == 0)) && mkdir -p "$folder"
    echo "$file" >"$folder/File$file"
  done
  rm -rf "$work/shots"
  Xvfb :77 -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  DISPLAY=:77 openbox >/dev/null 2>&1 &
  openbox=$!
  sleep 1
  env DISPLAY=:77 PLATFORM_UI=qt PLATFORM_ROOT="$work/person" PLATFORM_AUTH=grant PLATFORM_SCREENSHOTS="$work/shots" \
      PLATFORM_RESTART_COMMAND=true "$work/person/Installer.app/Contents/MacOS/Installer" >/dev/null 2>&1 &
  # Keys go to the wizard's window, where the focus is on the button that
  # Return presses.
  press() {
    DISPLAY=:77 xdotool search --sync --onlyvisible --name "DSL Modem Installer" >/dev/null
    DISPLAY=:77 xdotool key "$@"
  }
  sleep 1
  press F10 # the application menu, its first item chosen
  sleep 1
  press Escape
  sleep 1
  press Return # Next: the relaunch with administrator rights
  sleep 3
  press Return # Accept
  page_shown 3
  press ctrl+q # refused while the files are copied, before the bar is halfway
  page_shown 4 # the restart choice
  sleep 2
  press Return # Finish at the restart choice
  sleep 1
  kill "$openbox" "$xvfb"
  while volume_processes_running "$work/person"; do sleep 0.1; done
  keep_pictures person-macosx halfway
else
  echo "person-macosx: skipped (needs Xvfb, openbox and xdotool)"
fi

# A person who is not root installs through real sudo with the program's own
# password dialog (Xvfb, openbox, xdotool): a wrong password first, then the
# right one. Needs root to make the person, with useradd and sudo.
if have Xvfb openbox xdotool useradd sudo && [[ $(id -u) -eq 0 ]]; then
  person=dslshots$$
  useradd --user-group --no-create-home --shell /usr/sbin/nologin "$person"
  echo "$person:right password" | chpasswd
  printf '%s ALL=(ALL:ALL) ALL\nDefaults:%s passwd_tries=3, timestamp_timeout=0, !mail_badpass\n' "$person" "$person" \
      >"/etc/sudoers.d/$person"
  chmod 440 "/etc/sudoers.d/$person"
  new_volume password 10.2.8
  rm -rf "$work/shots"
  mkdir -p "$work/shots"
  chmod 755 "$work"
  chown -R "$person:" "$work/password" "$work/shots"
  Xvfb :78 -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  DISPLAY=:78 openbox >/dev/null 2>&1 &
  openbox=$!
  sleep 1
  runuser -u "$person" -- env DISPLAY=:78 PLATFORM_UI=qt PLATFORM_ROOT="$work/password" PLATFORM_AUTH=sudo \
      PLATFORM_RESTART_COMMAND=true PLATFORM_SCREENSHOTS="$work/shots" HOME="$work/password" \
      PATH=/usr/bin:/bin:/usr/sbin:/sbin "$work/password/Installer.app/Contents/MacOS/Installer" >/dev/null 2>&1 &
  sleep 3
  DISPLAY=:78 xdotool key Return # Next: the relaunch asks sudo for the right
  sleep 3
  DISPLAY=:78 xdotool type --delay 50 'wrong password'
  DISPLAY=:78 xdotool key Return
  sleep 5 # sudo waits a moment after a wrong password
  DISPLAY=:78 xdotool type --delay 50 'right password'
  DISPLAY=:78 xdotool key Return
  sleep 4
  DISPLAY=:78 xdotool key Tab # the mark, and with it the focus, on Cancel
  sleep 1
  DISPLAY=:78 xdotool key Tab space # back on Accept, pressed with Space
  page_shown 4 # the restart choice
  sleep 2
  DISPLAY=:78 xdotool key Return # Finish
  sleep 1
  while volume_processes_running "$work/password"; do sleep 0.1; done
  kill "$openbox" "$xvfb"
  rm -f "/etc/sudoers.d/$person" "/run/sudo/ts/$person"
  userdel "$person"
  keep_pictures password-macosx
else
  echo "password-macosx: skipped (needs root, Xvfb, openbox, xdotool, useradd and sudo)"
fi
