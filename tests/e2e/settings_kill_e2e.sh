#!/usr/bin/env bash
# kill -9 at random moments of Exit, 20 rounds: the settings file is always the old one or the new one, never cut or empty.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

INI="$XDG_CONFIG_HOME/penna.ini"
OLD="$E2E_TMP/old.ini"
NEW="$E2E_TMP/new.ini"
printf 'text\n' >a.txt
# Enough history and filters that the file takes a while to write.
{
  printf '[Options]\nBackup=0\nSaveFindHist=1\n[FileHistory]\n'
  for i in 1 2 3 4 5 6 7 8 9 10; do printf '%d=%s/old-%d.txt\n' "$i" "$E2E_WORK" "$i"; done
  printf '[FindHistory]\n'
  for i in $(seq 1 20); do printf '%d=an old search text number %d\n' "$i" "$i"; done
} >"$OLD"

# One run that opens a.txt and exits; a delay in milliseconds kills it that long after Alt+X.
run_once() {
  cp "$OLD" "$INI"
  start_penna a.txt
  wait_for_title "^Penna - \[$E2E_WORK/a.txt\]$"
  if [[ -n "${1:-}" ]]; then
    # Without keys' pause after the key, so that the kill can land while the file is written.
    xdotool key alt+x || fail "xdotool could not send alt+x"
    sleep "$(printf '0.%03d' "$1")"
    kill -9 "$PENNA_PID" 2>/dev/null || true
  else
    keys alt+x
  fi
  wait_for_exit 10
}

run_once
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
cp "$INI" "$NEW"
cmp -s "$OLD" "$NEW" && fail "Exit did not change the settings file"
grep -qx "1=$E2E_WORK/a.txt" "$NEW" || fail "the new file lacks the opened name: $(cat "$NEW")"

old=0 new=0
for round in $(seq 1 20); do
  delay=$((RANDOM % 40))
  run_once "$delay"
  if cmp -s "$INI" "$OLD"; then
    old=$((old + 1))
  elif cmp -s "$INI" "$NEW"; then
    new=$((new + 1))
  else
    e2e_log "round $round, killed ${delay} ms after Alt+X, left $(stat -c %s "$INI") bytes:"
    head -c 400 "$INI" >&2
    fail "the settings file is neither the old nor the new one"
  fi
done
e2e_log "20 rounds: $old left the old file, $new the new one"
