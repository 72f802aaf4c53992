#!/usr/bin/env bash
# Access keys of a dialog work however it was left the last time: a letter shared by two controls,
# pressed in the Find dialog before Escape, must not keep Alt+R of the Replace dialog from its field.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

printf '[Options]\nSaveFindHist=1\n' >"$XDG_CONFIG_HOME/penna.ini"
printf 'foo bar\n' >words.txt
start_penna words.txt
TITLE="^Penna - \[$E2E_WORK/words.txt\]$"
wait_for_title "$TITLE"

find_text() {
  keys ctrl+f
  wait_for_title '^Find$'
  type_text "$1"
  shift
  keys "$@"
}

find_text foo alt+e alt+k
wait_for_title "$TITLE"
find_text bar alt+k
wait_for_title "$TITLE"
# "&Cancel" and "From &current position" share C: Alt+C only moves the focus between them.
find_text zzz alt+c
sleep 0.3
keys Escape
wait_for_title "$TITLE"
find_text FOO alt+k
wait_for_title "$TITLE"

keys ctrl+a
wait_for_title '^Replace$'
type_text bar
keys alt+r
type_text baz
sleep 0.3
screenshot replace-dialog
keys Return
# A wrong field shows '"baz" not found' in a box titled Penna instead of replacing.
sleep 1
if e2e_find_title '^Penna$'; then
  screenshot not-found
  fail "the replacement was typed into the wrong field: a search reported nothing found"
fi
wait_for_title "$TITLE"
keys F2
sleep 0.5
check_file_equals words.txt 'foo baz\n'

keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
