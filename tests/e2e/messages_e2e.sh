#!/usr/bin/env bash
# A file that became read-only on disk is refused with its message; Exit then asks, and No leaves it as it was.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

printf 'abc\n' >locked.txt
start_penna locked.txt
wait_for_title "^Penna - \[$E2E_WORK/locked.txt\]$"
chmod 444 locked.txt
type_text x
keys F2
wait_for_title '^Penna$'
screenshot read-only-refusal
keys Return
wait_for_no_title '^Penna$'
check_file_equals locked.txt 'abc\n'
keys alt+x
wait_for_title '^Penna$'
screenshot exit-question
keys Tab
sleep 0.3
keys Tab
sleep 0.3
keys space
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
check_file_equals locked.txt 'abc\n'
[[ ! -e locked.bak ]] || fail "a refused save made a backup"
