# Sourced by the scripts that run the installer on an emulated volume.

# volume_processes_running VOLUME: true while a program of VOLUME runs
# (the installer relaunches itself and starts the uninstaller detached, so
# waiting for the first process is not enough).
volume_processes_running() {
  local process
  for process in /proc/[0-9]*; do
    [[ $(readlink "$process/exe" 2>/dev/null) == "$1/"* ]] && return 0
  done
  return 1
}
