#!/usr/bin/env bash
# Typing reaches the active edit window after start, after F6 and Shift+F6, and after a dialog or menu closes.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

for n in one two three; do printf '%s\n' "$n" >"$n.txt"; done
start_penna one.txt two.txt three.txt
wait_for_title '^Penna$'
# The last file opened is the active window; F6 brings the one behind it forward, Shift+F6 goes back.
type_text A
keys F6
type_text B
keys shift+F6
type_text C

# Nothing below gives the editor the keyboard again: it must take it back itself.
keys alt+h a
wait_for_title '^About this program    $'
keys Escape
wait_for_no_title '^About this program    $'
# A user's pause: without a window manager the window system hands the keyboard over a moment later.
sleep 0.3
type_text D

keys alt+f o
wait_for_title '^Open$'
sleep 0.3
screenshot open-dialog
keys Escape
wait_for_no_title '^Open$'
sleep 0.3
type_text E

keys alt+w
sleep 0.3
screenshot window-menu
keys Escape Escape
type_text F

keys F2
keys F6
keys F2
wait_for_file three.txt
check_file_equals three.txt 'ACDEFthree\n'
check_file_equals two.txt 'Btwo\n'
check_file_equals one.txt 'one\n'

keys alt+f
sleep 0.3
screenshot file-menu
keys Escape Escape
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
