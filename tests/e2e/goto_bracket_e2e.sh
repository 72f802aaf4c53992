#!/usr/bin/env bash
# Go to Line (Ctrl+G, a refused number, then a good one), Match Bracket Right and Left (Ctrl+M, Ctrl+N),
# each followed by a typed character, checked in the saved file; the position panel opens Go to Line too.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

printf 'f(a(b)c)z\nline 2\nline 3\nline 4\nline 5\n' >code.txt
start_penna code.txt
wait_for_title "^Penna - \[$E2E_WORK/code.txt\]$"
frame=$E2E_WID

keys Down ctrl+g
wait_for_title '^Go to Line$'
screenshot dialog
type_text 12a
keys Return
# The error box has the program's title.
wait_for_title '^Penna$'
screenshot invalid-line-number
keys Return
wait_for_title '^Go to Line$'
# The refused text is still there: select it and type over it.
keys ctrl+a
type_text 4
keys Return
wait_for_no_title '^Go to Line$'
e2e_focus "$frame"
type_text X

keys ctrl+Home Right ctrl+m
type_text Y
keys Left ctrl+n
type_text W
keys F2
wait_for_file code.bak
check_file_equals code.txt 'fW(a(b)c)Yz\nline 2\nline 3\nXline 4\nline 5\n'

# A double click on the position panel, at the left end of the status bar, opens the dialog; Escape cancels it.
eval "$(xdotool getwindowgeometry --shell "$frame")"
xdotool mousemove --window "$frame" 20 $((HEIGHT - 8)) click --repeat 2 --delay 80 1
wait_for_title '^Go to Line$'
keys Escape
wait_for_no_title '^Go to Line$'

e2e_focus "$frame"
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
