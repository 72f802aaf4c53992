#!/usr/bin/env bash
# Another program's change to an open file: asked about when its window becomes active again;
# Yes reads it again with the caret's line kept, No keeps the text; a deleted file is told once;
# the program's own save asks nothing.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# The frame of cascaded windows is titled "Penna", and so is every message box.
boxes() { xdotool search --onlyvisible --name '^Penna$' 2>/dev/null | wc -l; }
box_up() { (($(boxes) >= 2)); }
wait_for_box() { e2e_poll "${1:-$E2E_TIMEOUT}" box_up || fail "no message box within ${1:-$E2E_TIMEOUT} seconds"; sleep 0.3; }
wait_for_no_box() { e2e_poll "$E2E_TIMEOUT" eval '! box_up' || fail "a message box is still open"; }
# No box comes within a second and a half.
expect_no_box() {
  sleep 1.5
  box_up && { screenshot unexpected-box; fail "a message box came: $1"; }
  return 0
}
# F6 twice: away to the other window and back.
switch_back() { keys F6; sleep 0.4; keys F6; }

printf 'one\ntwo\nthree\n' >a.txt
printf 'b\n' >b.txt
start_penna a.txt b.txt
wait_for_title '^Penna$'
# b is active; to a, the caret on "two", and back to b.
keys F6
sleep 0.4
keys ctrl+Home Down
keys F6
expect_no_box "nothing changed yet"

printf 'four\n' >>a.txt
keys F6
wait_for_box
screenshot reload-question
keys Return  # Yes
wait_for_no_box
type_text X
keys F2
wait_for_file a.txt
e2e_poll 5 grep -q Xtwo a.txt || true
check_file_equals a.txt 'one\nXtwo\nthree\nfour\n'
switch_back
expect_no_box "after the program's own save"

# No keeps the text; the same change is not asked about again; Save then asks.
printf 'five\n' >>a.txt
keys F6
expect_no_box "b did not change"
keys F6
wait_for_box
keys alt+n
wait_for_no_box
switch_back
expect_no_box "the same change again"
type_text Y
keys F2
wait_for_box  # "... Save anyway?"
keys alt+n
wait_for_no_box
check_file_equals a.txt 'one\nXtwo\nthree\nfour\nfive\n'

# Deleted: told once; the text stays and Exit offers to save it.
rm a.txt
keys F6
sleep 0.4
keys F6
wait_for_box
screenshot deleted
keys Return
wait_for_no_box
switch_back
expect_no_box "the deletion again"
keys alt+x
wait_for_box  # "Save changes to file ...?"
keys Return
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
check_file_equals a.txt 'one\nXYtwo\nthree\nfour\n'
