#!/usr/bin/env bash
# When a hang-up signal comes or the display goes away, the unsaved text is put aside before the program ends.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

STATE="$HOME/.local/state/penna"
# The line a recovery file keeps of an LF file as it was read: style, device, inode, size, time in ns.
disk_state() { echo "lf file $(stat -c '%d %i %s' "$1") $(stat -c '%.9Y' "$1" | tr -d .)"; }

# SIGHUP, as when the terminal that started the editor closes.
printf 'hup\n' >h.txt
start_penna h.txt
wait_for_title "^Penna - \[$E2E_WORK/h.txt\]$"
type_text H
sleep 0.3
kill -HUP "$PENNA_PID"
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS after SIGHUP"
files=("$STATE"/*.recovery)
[[ -f "${files[0]}" && ${#files[@]} -eq 1 ]] || fail "expected one recovery file in $STATE after SIGHUP"
name="$E2E_WORK/h.txt"
check_file_equals "${files[0]}" "penna-recovery 2\n${#name}\n$name\n$(disk_state h.txt)\nHhup\r\n"
rm "${files[0]}"

# The display server goes away.
printf 'one\n' >a.txt
start_penna a.txt
wait_for_title "^Penna - \[$E2E_WORK/a.txt\]$"
type_text Z
sleep 0.3
kill "$E2E_XVFB_PID"
wait "$E2E_XVFB_PID" 2>/dev/null || true
E2E_XVFB_PID=""
wait_for_exit 10
check_file_equals a.txt 'one\n'
files=("$STATE"/*.recovery)
[[ -f "${files[0]}" && ${#files[@]} -eq 1 ]] || fail "expected one recovery file in $STATE"
name="$E2E_WORK/a.txt"
check_file_equals "${files[0]}" "penna-recovery 2\n${#name}\n$name\n$(disk_state a.txt)\nZone\r\n"
