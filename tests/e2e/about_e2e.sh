#!/usr/bin/env bash
# Help > About opens the About box centred on the screen at its own size; Escape and Enter each close it.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

about='^About this program    $'
start_penna
keys alt+h a
wait_for_title "$about"
screenshot about

eval "$(xdotool getwindowgeometry --shell "$E2E_WID")"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
[[ "$WIDTH" -eq 298 && "$HEIGHT" -eq 213 ]] || fail "the About box is ${WIDTH}x$HEIGHT, not 298x213"
# Centred: the margins left and right (and above and below) differ by at most two pixels (rounding).
((X * 2 + WIDTH - screen_w <= 2 && screen_w - WIDTH - X * 2 <= 2)) || fail "the About box is not centred across: x=$X"
((Y * 2 + HEIGHT - screen_h <= 2 && screen_h - HEIGHT - Y * 2 <= 2)) || fail "the About box is not centred down: y=$Y"

keys Escape
wait_for_no_title "$about"
keys alt+h a
wait_for_title "$about"
keys Return
wait_for_no_title "$about"

keys alt+x
wait_for_exit 5
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
