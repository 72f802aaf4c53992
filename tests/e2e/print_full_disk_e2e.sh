#!/usr/bin/env bash
# Printing into a PDF file on a full file system says so and leaves no broken file; with room it prints.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
command -v pdfinfo >/dev/null || fail "pdfinfo is missing: run scripts/setup"

e2e_small_disk 256k

for i in $(seq 1 400); do printf 'line %03d of a text that takes many pages to print\n' "$i"; done >pages.txt
head -c 1M /dev/zero >"$DISK/filler" 2>/dev/null || true
[[ $(df --output=avail -k "$DISK" | tail -n 1 | tr -d ' ') -eq 0 ]] || fail "the small file system is not full"

start_penna pages.txt
TITLE="^Penna - \[$E2E_WORK/pages.txt\]$"
wait_for_title "$TITLE"
# The file field's completion list, shown late under load, can take the Return: type again while the dialog stays.
print_to() {
  keys alt+f p
  wait_for_title '^Print$'
  local attempt
  for attempt in 1 2 3; do
    keys alt+f ctrl+a
    type_text "$1"
    keys Return
    e2e_poll 5 e2e_no_title '^Print$' && return 0
    screenshot "print-retry-$attempt"
    e2e_find_title '^Print$' && e2e_focus "$E2E_WID"
    sleep 0.5
  done
  fail "the Print dialog did not take the file name and Return"
}

print_to "$DISK/pages.pdf"
# The error box, titled as the program.
wait_for_title '^Penna$' 20
screenshot full-disk
keys Return
wait_for_no_title '^Penna$'
[[ ! -e "$DISK/pages.pdf" ]] || fail "a failed print left $(stat -c %s "$DISK/pages.pdf") bytes in $DISK/pages.pdf"

# Room again: the same job prints a whole file.
rm "$DISK/filler"
wait_for_title "$TITLE"
print_to "$DISK/pages.pdf"
wait_for_title "$TITLE"
wait_for_file "$DISK/pages.pdf" 20
pdfinfo "$DISK/pages.pdf" >"$E2E_TMP/pdfinfo.txt" 2>&1 || fail "the printed file is broken: $(cat "$E2E_TMP/pdfinfo.txt")"
grep -Eq '^Pages: +([5-9]|[1-9][0-9]+)$' "$E2E_TMP/pdfinfo.txt" || fail "the printed file has too few pages: $(grep Pages "$E2E_TMP/pdfinfo.txt")"

keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
