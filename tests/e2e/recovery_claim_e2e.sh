#!/usr/bin/env bash
# A text put aside by SIGTERM is offered by one instance only, and its Save asks when another program changed the file meanwhile.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

STATE="$HOME/.local/state/penna"
printf 'one\n' >a.txt
start_penna a.txt
wait_for_title "^Penna - \[$E2E_WORK/a.txt\]$"
type_text X
sleep 0.3
kill -TERM "$PENNA_PID"
wait_for_exit 10
count=$(find "$STATE" -name '*.recovery' | wc -l)
[[ "$count" -eq 1 ]] || fail "expected 1 recovery file in $STATE, found $count"
# Another program appends to the file after the text was put aside.
printf 'appended\n' >>a.txt

# The question box of a process: a window titled Penna narrower than the frame.
question_of() {
  local wid width
  for wid in $(xdotool search --onlyvisible --pid "$1" --name '^Penna$' 2>/dev/null); do
    width=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    if ((width < 700)); then
      echo "$wid"
      return 0
    fi
  done
  return 1
}

start_penna
e2e_poll 10 question_of "$PENNA_PID" >/dev/null || fail "the first instance did not offer the text"
e2e_focus "$(question_of "$PENNA_PID")"
sleep 0.3
keys Return
wait_for_title "^Penna - \[$E2E_WORK/a.txt\]$"

# A second instance started now finds nothing to offer: the first holds the file.
setsid "$PENNA" >"$E2E_TMP/second.log" 2>&1 &
second=$!
e2e_poll 15 xdotool search --onlyvisible --pid "$second" >/dev/null 2>&1 || fail "the second instance showed no window"
sleep 1.5
if question_of "$second" >/dev/null; then
  screenshot second-offers
  kill "$second"
  fail "the second instance offered the text the first one holds"
fi
kill -TERM "$second"
wait "$second" 2>/dev/null || true
count=$(find "$STATE" -name '*.recovery' | wc -l)
[[ "$count" -eq 1 ]] || fail "the second instance changed the recovery files: $count"

# F2 asks; No (Escape) leaves the newer file, Yes (Return) writes the text in the file's LF breaks.
e2e_focus "$PENNA_WID"
sleep 0.3
keys F2
e2e_poll 10 question_of "$PENNA_PID" >/dev/null || fail "Save of the recovered text did not ask about the outside change"
e2e_focus "$(question_of "$PENNA_PID")"
screenshot changed-question
keys Escape
sleep 0.5
check_file_equals a.txt 'one\nappended\n'
e2e_focus "$PENNA_WID"
keys F2
e2e_poll 10 question_of "$PENNA_PID" >/dev/null || fail "the second Save did not ask"
e2e_focus "$(question_of "$PENNA_PID")"
keys Return
sleep 0.5
check_file_equals a.txt 'Xone\n'
count=$(find "$STATE" -name '*.recovery' | wc -l)
[[ "$count" -eq 0 ]] || fail "the saved text left $count recovery files"
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
