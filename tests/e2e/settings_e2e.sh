#!/usr/bin/env bash
# Two files opened, Exit, a second start: the File menu lists both, newest first, and the frame is where it was.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

INI="$XDG_CONFIG_HOME/penna.ini"
printf 'first file\n' >a.txt
printf 'second file\n' >b.txt
# The position is kept only when asked for.
printf '[Options]\nSavePosition=1\n' >"$INI"

# The frame's geometry as "x y width height".
frame_geometry() {
  xdotool getwindowgeometry --shell "$PENNA_WID" | awk -F= '
    $1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
    END { print x, y, w, h }'
}

start_penna a.txt b.txt
wait_for_title '^Penna$'
xdotool windowsize --sync "$PENNA_WID" 640 480 || fail "the frame could not be resized"
xdotool windowmove --sync "$PENNA_WID" 120 90 || fail "the frame could not be moved"
sleep 0.5
read -r x y w h <<<"$(frame_geometry)"
e2e_log "frame at $x,$y size ${w}x$h before exit"
screenshot first-run
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"

[[ -f "$INI" ]] || fail "no settings file $INI after Exit"
grep -qx "1=$E2E_WORK/b.txt" "$INI" || fail "the newest file is not entry 1: $(cat "$INI")"
grep -qx "2=$E2E_WORK/a.txt" "$INI" || fail "the older file is not entry 2: $(cat "$INI")"
if ! grep -qx "Left=$x" "$INI" || ! grep -qx "Top=$y" "$INI"; then
  fail "the position was not written as $x,$y: $(cat "$INI")"
fi

start_penna
wait_for_title '^Penna$'
sleep 0.5
read -r x2 y2 w2 h2 <<<"$(frame_geometry)"
e2e_log "frame at $x2,$y2 size ${w2}x$h2 after the restart"
[[ "$x2 $y2 $w2 $h2" == "$x $y $w $h" ]] || fail "the frame came back at $x2,$y2 ${w2}x$h2, not $x,$y ${w}x$h"

# From the foot of the File menu upwards: the oldest entry last, the newest above it.
keys alt+f
sleep 0.3
screenshot file-menu
keys Up Up Return
wait_for_title "^Penna - \[$E2E_WORK/b.txt\]$"
keys ctrl+F4
wait_for_title '^Penna$'
keys alt+f
sleep 0.3
keys Up Return
wait_for_title "^Penna - \[$E2E_WORK/a.txt\]$"
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
grep -qx "1=$E2E_WORK/a.txt" "$INI" || fail "the file opened last is not entry 1: $(cat "$INI")"
