#!/usr/bin/env bash
# Checks that the file layer's rooms include only downwards: the host
# (platform/files/host) nothing of the file layer above it, the metadata only
# the host, the copy engine the metadata and the host, and the Mac calls
# (platform/files itself) any room. Prints each include that points up and
# fails on any.
#
#     tools/check-rooms.sh [source folder]
set -euo pipefail

cd "${1:-$(dirname "$0")/..}/platform/files"
rooms=(host metadata copy mac)
rank() {
    local i
    for i in "${!rooms[@]}"; do [[ ${rooms[$i]} == "$1" ]] && echo "$i" && return; done
    echo "${#rooms[@]}"
}

faults=0
for room in host metadata copy; do
    own=$(rank "$room")
    [[ -d $room ]] || { echo "no room $room"; exit 1; }
    while IFS=: read -r file line include; do
        target=${include#*\"files/}
        target=${target%%\"*}
        case $target in
            */*) reached=$(rank "${target%%/*}") ;;
            *) reached=$(rank mac) ;;
        esac
        if ((reached > own)); then
            echo "$file:$line: $room reaches up to ${target}"
            faults=$((faults + 1))
        fi
    done < <(grep -Hn '#include "files/' "$room"/* || true)
done
((faults == 0)) && echo "rooms: every include points down"
exit $((faults > 0))
