#!/usr/bin/env bash
# A script written in a new text and saved is saved with LF breaks, so the shell runs it.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

start_penna
keys alt+f n
wait_for_title '^Penna - \[Untitled\]$'
type_text '#!/bin/sh'
keys Return
type_text 'echo hello'
keys Return
keys F2
wait_for_title '^Save As$'
type_text "$E2E_WORK/hello.sh"
keys Return
wait_for_no_title '^Save As$'
wait_for_file hello.sh
check_file_equals hello.sh '#!/bin/sh\necho hello\n'
chmod +x hello.sh
out=$(./hello.sh) || fail "./hello.sh did not run (status $?)"
[[ "$out" == hello ]] || fail "./hello.sh printed '$out'"

keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
