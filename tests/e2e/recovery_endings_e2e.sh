#!/usr/bin/env bash
# Every way the program can end with unsaved texts puts them aside, privately: Ctrl+C and Ctrl+\ from
# the terminal, a crash (SIGSEGV, SIGABRT, std::terminate), and a state folder that cannot be written.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

STATE="$HOME/.local/state/penna"
command -v env >/dev/null && env --default-signal=INT true 2>/dev/null || fail "env --default-signal is missing (coreutils 8.31 or later)"
# Started as from a terminal: a background job of a script would have SIGINT and SIGQUIT ignored.
real_penna=$PENNA
PENNA="$E2E_TMP/penna-from-terminal"
printf '#!/bin/sh\nexec env --default-signal=INT,QUIT "%s" "$@"\n' "$real_penna" >"$PENNA"
chmod +x "$PENNA"

# Two windows, both modified; the breaks are CR LF so that saving gives back the same style.
edit_two() {
  printf 'one\r\n' >a.txt
  printf 'two\r\n' >b.txt
  start_penna a.txt b.txt
  sleep 0.5
  type_text B
  keys F6
  type_text A
  # The idle after the last key has prepared what a crash writes.
  sleep 0.5
}

# The files in a folder whose names end in .recovery.
recovery_count() { find "$1" -maxdepth 1 -name '*.recovery' 2>/dev/null | wc -l; }

# Two private recovery files in the folder: 0600 in a 0700 folder.
check_private() {
  local folder=$1 count file mode
  count=$(recovery_count "$folder")
  [[ "$count" -eq 2 ]] || fail "$2: expected 2 recovery files in $folder, found $count"
  mode=$(stat -c %a "$folder")
  [[ "$mode" == 700 ]] || fail "$2: the recovery folder has mode $mode"
  for file in "$folder"/*.recovery; do
    mode=$(stat -c %a "$file")
    [[ "$mode" == 600 ]] || fail "$2: $file has mode $mode"
  done
}

# The next start offers both; Yes opens them and F2 saves each byte for byte.
recover_and_save() {
  start_penna
  focus_penna_box || fail "$1: no question about the recovered texts"
  keys Return
  sleep 1
  keys F2
  sleep 0.5
  keys F6 F2
  sleep 0.5
  check_file_equals a.txt 'Aone\r\n'
  check_file_equals b.txt 'Btwo\r\n'
  keys alt+x
  wait_for_exit 10
  [[ "$PENNA_STATUS" -eq 0 ]] || fail "$1: the editor ended with status $PENNA_STATUS after the recovery"
  [[ $(recovery_count "$STATE") -eq 0 ]] || fail "$1: saved texts left recovery files"
}

# Ctrl+C and Ctrl+\ end the program as SIGTERM does: texts aside, status 0. A crash keeps its signal.
for ending in INT:0 QUIT:0 SEGV:139 ABRT:134; do
  signal=${ending%%:*}
  expected=${ending#*:}
  edit_two
  kill -"$signal" "$PENNA_PID"
  wait_for_exit 10
  [[ "$PENNA_STATUS" -eq "$expected" ]] || fail "SIG$signal: status $PENNA_STATUS, expected $expected"
  check_file_equals a.txt 'one\r\n'
  check_private "$STATE" "SIG$signal"
  recover_and_save "SIG$signal"
done

# An exception nobody catches ends in std::terminate: the texts are still put aside.
export PENNA_TEST_TERMINATE_KEY=1
edit_two
keys ctrl+shift+F12
wait_for_exit 10
unset PENNA_TEST_TERMINATE_KEY
[[ "$PENNA_STATUS" -eq 134 ]] || fail "std::terminate: status $PENNA_STATUS, expected 134 (SIGABRT)"
grep -q 'terminate called' "$E2E_TMP/penna.log" || fail "std::terminate: its message is missing"
check_private "$STATE" "std::terminate"
recover_and_save "std::terminate"

# A state folder that cannot be written (a file stands where it should be): the runtime folder takes the texts.
printf 'not a folder' >"$E2E_TMP/blocked"
export XDG_STATE_HOME="$E2E_TMP/blocked"
STATE="$XDG_RUNTIME_DIR/penna"
edit_two
kill -TERM "$PENNA_PID"
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "fallback: status $PENNA_STATUS"
check_private "$STATE" "fallback"
recover_and_save "fallback"

# Nowhere to write: said on the standard error, and the status says it failed.
XDG_RUNTIME_DIR="$E2E_TMP/blocked" TMPDIR="$E2E_TMP/blocked" start_penna a.txt b.txt
sleep 0.5
type_text X
keys F6
type_text Y
sleep 0.5
kill -TERM "$PENNA_PID"
wait_for_exit 10
[[ "$PENNA_STATUS" -ne 0 ]] || fail "nowhere to write: the editor ended with status 0"
said=$(grep -c 'could not be put aside' "$E2E_TMP/penna.log" || true)
[[ "$said" -eq 2 ]] || fail "nowhere to write: $said of the 2 texts named on the standard error"
