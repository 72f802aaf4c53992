#!/usr/bin/env bash
# SIGTERM with two modified windows puts both texts aside; the next start offers them and saving writes them byte for byte.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

STATE="$HOME/.local/state/penna"
printf 'one\n' >a.txt
printf 'two\n' >b.txt
start_penna a.txt b.txt
# Two windows are cascaded; the last opened, b.txt, is active.
sleep 0.5
type_text B
keys F6
type_text A
screenshot before-sigterm
kill -TERM "$PENNA_PID"
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS after SIGTERM"
check_file_equals a.txt 'one\n'
check_file_equals b.txt 'two\n'
count=$(find "$STATE" -name '*.recovery' 2>/dev/null | wc -l)
[[ "$count" -eq 2 ]] || fail "expected 2 recovery files in $STATE, found $count"

# The next start asks; Yes (the default button) opens both, modified, under their own names.
start_penna
focus_penna_box || fail "no question about the recovered texts"
screenshot question
keys Return
sleep 1
screenshot recovered
keys F2
sleep 0.5
keys F6
keys F2
sleep 0.5
# In the files' own LF breaks.
check_file_equals a.txt 'Aone\n'
check_file_equals b.txt 'Btwo\n'
count=$(find "$STATE" -name '*.recovery' | wc -l)
[[ "$count" -eq 0 ]] || fail "saved texts left $count recovery files"
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
