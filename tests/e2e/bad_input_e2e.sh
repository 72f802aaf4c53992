#!/usr/bin/env bash
# File names that look like toolkit options are the user's files; a FIFO on the command line is reported, never read.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

printf 'one\n' >./-platform
printf 'two\n' >./-reverse
mkfifo pipe
start_penna -platform -reverse pipe
# The FIFO's box comes while the two files are open behind it.
wait_for_title '^Penna$'
screenshot fifo-box
keys Return
# Two windows, cascaded, so the frame's caption is "Penna" again; the last opened is active.
sleep 0.5
wait_for_title '^Penna$'
screenshot two-windows
# Both files were opened as files: saving them writes their names, not the toolkit's options.
type_text X
keys F2
wait_for_file ./-reverse.bak
check_file_equals ./-reverse 'Xtwo\n'
check_file_equals ./-platform 'one\n'
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
