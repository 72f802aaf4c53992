#!/usr/bin/env bash
# Find with its access keys, Search Again with F3, and a Replace All through the dialog, each checked in the saved file.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

printf 'a cat\nthe Cat sat\nno dog, a dog\n' >pets.txt
start_penna pets.txt
wait_for_title "^Penna - \[$E2E_WORK/pets.txt\]$"

# Find "Cat", case sensitive (Alt+A), over the entire text (Alt+E): the caret is at the start anyway,
# so Entire text and the case box both show in the picture; OK with Enter.
keys ctrl+f
wait_for_title '^Find$'
type_text Cat
keys alt+a alt+e
sleep 0.3
screenshot find-dialog
keys Return
wait_for_title "^Penna - \[$E2E_WORK/pets.txt\]$"
# The found text is selected: typing replaces it.
type_text CAT
keys F2
wait_for_file pets.txt
check_file_equals pets.txt 'a cat\nthe CAT sat\nno dog, a dog\n'

# A Find of "dog" over the entire text selects the first; F3 goes on to the second.
keys ctrl+f
wait_for_title '^Find$'
type_text dog
keys Return
wait_for_title "^Penna - \[$E2E_WORK/pets.txt\]$"
keys F3
type_text pup
keys F2
sleep 0.5
check_file_equals pets.txt 'a cat\nthe CAT sat\nno dog, a pup\n'

# Replace: "a" as a whole word by "one", all occurrences, over the entire text. "C&ase sensitive"
# and "&All occurrences" share their letter, so Alt+A twice reaches the second and Space ticks it.
keys ctrl+a
wait_for_title '^Replace$'
type_text a
keys alt+r
type_text one
keys alt+w alt+a alt+a space alt+e
sleep 0.3
screenshot replace-dialog
keys Return
wait_for_title "^Penna - \[$E2E_WORK/pets.txt\]$"
keys F2
sleep 0.5
check_file_equals pets.txt 'one cat\nthe CAT sat\nno dog, one pup\n'
screenshot after-replace

keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
