#!/usr/bin/env bash
# A line of 483 characters printed to a PDF file comes out whole: every word, in order, its rows
# broken between words, and every row behind the same margin.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
command -v pdftotext >/dev/null || fail "pdftotext is missing: run scripts/setup"

# Words of 5 to 12 letters, each numbered so that a lost or repeated one shows.
line=""
n=1
while ((${#line} < 483)); do
  word=$(printf 'w%03d%s' "$n" "$(printf '%*s' $((n % 8 + 1)) '' | tr ' ' x)")
  line+="${line:+ }$word"
  n=$((n + 1))
done
line=${line:0:483}
[[ ${#line} -eq 483 ]] || fail "the test line has ${#line} characters"
printf 'first\n%s\nlast\n' "$line" >long.txt

start_penna long.txt
wait_for_title "^Penna - \[$E2E_WORK/long.txt\]$"
# File > Print, the file's name in "Output file:", then Print.
keys alt+f p
wait_for_title '^Print$'
keys alt+f ctrl+a
type_text "$E2E_WORK/long.pdf"
sleep 0.3
screenshot print-dialog
keys Return
wait_for_title "^Penna - \[$E2E_WORK/long.txt\]$"
wait_for_file long.pdf
pdftotext -layout long.pdf long.out || fail "pdftotext cannot read the printed file"

mapfile -t rows < <(sed 's/\f//; /^$/d' long.out)
((${#rows[@]} >= 4)) || fail "the long line printed as ${#rows[@]} rows in all: ${rows[*]}"
[[ "${rows[0]}" == "first" && "${rows[-1]}" == "last" ]] || fail "first and last lines: '${rows[0]}', '${rows[-1]}'"
# -layout keeps the distance from the leftmost text: a row that lost the margin would push the others right.
for row in "${rows[@]}"; do
  [[ "$row" != " "* ]] || fail "a row does not start at the margin of the others: '$row'"
done
printed=""
for row in "${rows[@]:1:${#rows[@]}-2}"; do
  # Between words only: a row ends and begins with a whole word of the line.
  first_word=${row%% *}
  last_word=$(sed 's/ *$//; s/.* //' <<<"$row")
  [[ " $line " == *" $first_word "* && " $line " == *" $last_word "* ]] ||
    fail "a row is broken inside a word: '$row'"
  printed+="${printed:+ }$(tr -s ' ' <<<"$row" | sed 's/ *$//')"
done
[[ "$printed" == "$line" ]] || fail "the printed words differ from the line: '$printed'"

keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
