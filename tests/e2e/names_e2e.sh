#!/usr/bin/env bash
# File names that are not ASCII: one given on the command line shows as its characters in the
# window's title and is saved under the same name; one typed into the Open dialog is found and opened.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

first=$'Gr\xc3\xbc\xc3\x9fe \xd0\x96\xd0\xb6 \xe4\xb8\xad.txt'  # Grüße Жж 中.txt
second=$'\xc3\xa9t\xc3\xa9.txt'                                   # été.txt
printf 'one\n' >"$first"
printf 'two\n' >"$second"

start_penna "$first"
wait_for_title "$first"
title=$(xdotool getwindowname "$E2E_WID")
[[ "$title" == *"/$first"* ]] || fail "the title '$title' does not hold the name '$first'"
screenshot title

keys ctrl+End
type_text 'x'
keys F2
printf 'one\nx' >"$E2E_TMP/want"
e2e_poll 5 cmp -s "$E2E_TMP/want" "$first" || true
check_file_equals "$first" 'one\nx'
# Nothing was written under another spelling of the name (a backup keeps the name's start).
for made in *; do
  [[ "$made" == "$first" || "$made" == "$second" || "$made" == "${first%.txt}"* ]] ||
    fail "a file named '$made' was made"
done

# The Open dialog: the name typed reaches the file system as its UTF-8 bytes.
keys ctrl+o
wait_for_title '^Open$'
type_text "$second"
keys Return
wait_for_no_title '^Open$'
wait_for_title "$second"
screenshot opened
title=$(xdotool getwindowname "$E2E_WID")
[[ "$title" == *"/$second"* ]] || fail "the title '$title' does not hold the name '$second'"

keys alt+x
wait_for_exit 10
