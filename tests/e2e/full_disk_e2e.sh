#!/usr/bin/env bash
# Saving on a really full file system fails with the system's reason and loses nothing; with room again it saves.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

e2e_small_disk 256k

printf 'hello\n' >"$DISK/notes.txt"
printf 'older\n' >"$DISK/notes.bak"
# Fill every block that is left.
head -c 1M /dev/zero >"$DISK/filler" 2>/dev/null || true
[[ $(df --output=avail -k "$DISK" | tail -n 1 | tr -d ' ') -eq 0 ]] || fail "the small file system is not full"

start_penna "$DISK/notes.txt"
wait_for_title "^Penna - \[$DISK/notes.txt\]$"
type_text X
keys F2
# The error box names the file and says "No space left on device".
wait_for_title '^Penna$'
screenshot no-space
keys Return
wait_for_no_title '^Penna$'
check_file_equals "$DISK/notes.txt" 'hello\n'
check_file_equals "$DISK/notes.bak" 'older\n'
leftover=$(find "$DISK" -name '*.penna~' | head -n 1)
[[ -z "$leftover" ]] || fail "a failed save left $leftover"

# Room again: the text that stayed in the window is saved, the backup is the old file.
rm "$DISK/filler"
wait_for_title "^Penna - \[$DISK/notes.txt\]$"
keys F2
wait_for_file "$DISK/notes.bak"
check_file_equals "$DISK/notes.txt" 'Xhello\n'
check_file_equals "$DISK/notes.bak" 'hello\n'
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
