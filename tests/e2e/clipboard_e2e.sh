#!/usr/bin/env bash
# The clipboard and the primary selection with other programs (xclip): UTF-8 text with LF breaks
# out, any character in as UTF-8, a Windows-1252 text leaving out what it cannot hold, a middle click.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
command -v xclip >/dev/null || fail "xclip is not installed; run scripts/setup"

# xclip serves what it was given until another program takes the selection; it ends with the X server.
set_selection() { printf '%b' "$2" | xclip -selection "$1" -i >/dev/null 2>&1 & sleep 0.3; }
get_selection() { timeout 5 xclip -selection "$1" -o; }
# Waits (at most 5 s) for a file to hold the given bytes, then checks it.
saved_as() {
  printf '%b' "$2" >"$E2E_TMP/want"
  e2e_poll 5 cmp -s "$E2E_TMP/want" "$1" || true
  check_file_equals "$1" "$2"
}

printf 'Gr\xc3\xbc\xc3\x9fe\n\xd0\x9a\xd0\xbe\xd1\x82\n' >utf8.txt
start_penna utf8.txt
wait_for_title "utf8.txt"
keys ctrl+Home ctrl+shift+End ctrl+c
sleep 0.3
get_selection clipboard >"$E2E_TMP/copied" || fail "xclip could not read the clipboard"
check_file_equals "$E2E_TMP/copied" 'Gr\xc3\xbc\xc3\x9fe\n\xd0\x9a\xd0\xbe\xd1\x82\n'

# Cyrillic from another program lands as its UTF-8 bytes.
set_selection clipboard '\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n'
keys ctrl+End ctrl+v F2
saved_as utf8.txt 'Gr\xc3\xbc\xc3\x9fe\n\xd0\x9a\xd0\xbe\xd1\x82\n\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n'

# A keyboard selection is the primary selection, as a mouse selection is.
keys ctrl+Home shift+End
sleep 0.3
get_selection primary >"$E2E_TMP/primary" || fail "xclip could not read the primary selection"
check_file_equals "$E2E_TMP/primary" 'Gr\xc3\xbc\xc3\x9fe'

# A middle click puts the primary selection where it clicks (below the text: at its end), not at the caret.
set_selection primary 'mid'
keys ctrl+Home
eval "$(xdotool getwindowgeometry --shell "$PENNA_WID")"
xdotool mousemove --window "$PENNA_WID" $((WIDTH / 2)) $((HEIGHT * 2 / 3)) click 2
sleep 0.3
keys F2
saved_as utf8.txt 'Gr\xc3\xbc\xc3\x9fe\n\xd0\x9a\xd0\xbe\xd1\x82\n\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\nmid'
keys alt+x
wait_for_exit 10

# A Windows-1252 text takes what it can hold and says what it could not.
printf 'caf\xe9\n' >latin.txt
start_penna latin.txt
wait_for_title "latin.txt"
set_selection clipboard '\xd0\x9a\xd0\xbe\xd1\x82 \xc3\xa9t\xc3\xa9'
keys ctrl+End ctrl+v
sleep 0.3
screenshot windows-1252-paste
keys F2
saved_as latin.txt 'caf\xe9\n \xe9t\xe9'
