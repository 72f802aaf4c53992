#!/usr/bin/env bash
# A file named on the command line is edited, saved with F2 (with its backup), and Exit asks and saves.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

printf 'hello\nworld\n' >notes.txt
start_penna notes.txt
# One window opens maximised, so the frame shows its caption.
wait_for_title "^Penna - \[$E2E_WORK/notes.txt\]$"
type_text X
screenshot edited
keys F2
wait_for_file notes.bak
check_file_equals notes.bak 'hello\nworld\n'
check_file_equals notes.txt 'Xhello\nworld\n'

type_text Y
keys alt+x
wait_for_title '^Penna$'
screenshot exit-question
keys Return
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
check_file_equals notes.txt 'XYhello\nworld\n'
check_file_equals notes.bak 'Xhello\nworld\n'
