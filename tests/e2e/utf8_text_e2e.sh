#!/usr/bin/env bash
# A UTF-8 text on screen and typed into: accents, CJK and a combining mark shown as characters,
# a non-ASCII character typed with the keyboard saved as its UTF-8 bytes.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# "Grüße café", "中文 and a decomposed é", "naïve", LF breaks.
text='Gr\xc3\xbc\xc3\x9fe caf\xc3\xa9\n\xe4\xb8\xad\xe6\x96\x87 e\xcc\x81t\xc3\xa9\nna\xc3\xafve\n'
printf '%b' "$text" >utf8.txt
start_penna utf8.txt
wait_for_title "utf8.txt"
sleep 0.3
screenshot shown

# xdotool types a character missing from the keyboard map through a key it maps for the moment.
keys ctrl+End
type_text $'\xd0\xb6\xe2\x82\xac'
keys F2
want="$text"'\xd0\xb6\xe2\x82\xac'
printf '%b' "$want" >"$E2E_TMP/want"
e2e_poll 5 cmp -s "$E2E_TMP/want" utf8.txt || true
screenshot typed
check_file_equals utf8.txt "$want"
keys alt+x
wait_for_exit 10
