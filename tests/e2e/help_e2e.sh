#!/usr/bin/env bash
# The help window: F1 opens the contents, the index and the search find pages, a help request while it is
# open brings the same window forward at its page, F1 in Go to Line opens that dialog's page and the window
# stays when the dialog closes, F1 in the Open dialog works as its Help button; Escape closes it.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

printf 'one\r\ntwo\r\nthree\r\n' >"$E2E_WORK/lines.txt"
start_penna lines.txt
keys F1
wait_for_title '^Penna Help$'
screenshot contents
keys Escape
wait_for_no_title '^Penna Help'

# The index: a keyword typed and Enter.
e2e_focus "$PENNA_WID"
keys F1
wait_for_title '^Penna Help$'
keys alt+i
type_text 'Replace with'
keys Return
wait_for_title '^Penna Help - Replace$'
screenshot replace

# The search over every page, with the words marked.
keys alt+s
type_text '"prompt on replace"'
keys Return
wait_for_title '^Penna Help - Replace$'
sleep 0.3
screenshot search

# Asked for again from the frame while open: the same window, at the page asked for.
e2e_focus "$PENNA_WID"
keys alt+h g
wait_for_title '^Penna Help - General Information$'
help_windows=0
for wid in $(xdotool search --onlyvisible --name '^Penna Help'); do help_windows=$((help_windows + 1)); done
[[ "$help_windows" -eq 1 ]] || fail "$help_windows help windows are open, not one"
help_wid=$E2E_WID

# From a dialog: F1 shows its page; the help window stays when the dialog closes.
e2e_focus "$PENNA_WID"
keys ctrl+g
wait_for_title '^Go to Line$'
dialog_wid=$E2E_WID
keys F1
wait_for_title '^Penna Help - Go to Line$'
screenshot goto
e2e_focus "$dialog_wid"
keys Escape
wait_for_no_title '^Go to Line$'
sleep 0.3
e2e_find_title '^Penna Help - Go to Line$' || fail "the help window went away with the dialog"

e2e_focus "$help_wid"
keys Escape
wait_for_no_title '^Penna Help'

# F1 in a system dialog does what its Help button does.
e2e_focus "$PENNA_WID"
keys alt+f o
wait_for_title '^Open$'
open_wid=$E2E_WID
keys F1
wait_for_title '^Penna Help - Opening and viewing files$'
keys Escape
wait_for_no_title '^Penna Help'
e2e_focus "$open_wid"
keys Escape
wait_for_no_title '^Open$'

e2e_focus "$PENNA_WID"
keys alt+x
wait_for_exit 5
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
