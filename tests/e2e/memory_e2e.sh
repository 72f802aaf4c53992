#!/usr/bin/env bash
# Out of memory (ulimit -v) on a 500 MB paste or copy, by keys or the middle button: a box says what
# failed (its words are checked by the unit tests and kept in the screenshots), the text stays as it
# was, and the program goes on and ends normally.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
command -v xclip >/dev/null || fail "xclip is not installed; run scripts/setup"

python3 -c 'open("big.txt","wb").write((b"x" * 99 + b"\n") * 5000000)'
real_penna=$PENNA

# From here the editor runs with 300 MB more address space than it took to show the file: less
# than the raw bytes of the 500 MB text alone.
limit_after() {
  PENNA=$real_penna
  start_penna "$1"
  wait_for_title "$1" 60
  local peak
  sleep 1
  peak=$(sed -n 's/^VmPeak:[^0-9]*\([0-9]*\) kB/\1/p' "/proc/$PENNA_PID/status")
  kill -TERM "$PENNA_PID"
  wait_for_exit 30
  PENNA="$E2E_TMP/penna-limited"
  # One malloc arena per thread would reserve 64 MB of address space each: with them, whether Qt
  # can still start a thread once memory has run out depended on how many had been made.
  printf '#!/bin/sh\nulimit -v %s\nMALLOC_ARENA_MAX=2 exec "%s" "$@"\n' "$((peak + 300000))" "$real_penna" >"$PENNA"
  chmod +x "$PENNA"
}

# xclip serves a file's bytes until another program takes the selection.
serve() { xclip -selection "$1" -i "$2" >/dev/null 2>&1 & sleep 2; }

# The box is up; OK closes it and no other follows.
expect_box() {
  e2e_poll 60 focus_penna_box || fail "$1: no box (the editor is $(e2e_penna_running && echo running || echo gone))"
  # A box of a program that just ran out of memory can take a moment to take its keys.
  sleep 1
  screenshot "${1//[^a-zA-Z]/-}"
  keys Return
  wait_for_no_title '^Penna$' 60
  sleep 3
  e2e_no_title '^Penna$' || fail "$1: a second box came up"
}

# The text is still there as it was, takes a key, saves, and the program ends normally.
expect_kept() {
  keys ctrl+Home
  type_text Z
  keys F2
  local file=$1 bytes=$2
  saved() { [[ $(stat -c %s "$file") -eq $bytes ]]; }
  e2e_poll 60 saved || fail "$file was not saved with its one new byte: $(stat -c %s "$file") bytes"
  [[ "$(head -c 2 "$file")" == "Z$3" ]] || fail "$file begins with $(head -c 2 "$file" | od -c)"
  keys alt+x
  wait_for_exit 30
  [[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
}

printf 'keep\n' >a.txt
limit_after a.txt
for paste in shift+Insert middle-click; do
  start_penna a.txt
  if [[ $paste == middle-click ]]; then
    serve primary big.txt
    eval "$(xdotool getwindowgeometry --shell "$PENNA_WID")"
    xdotool mousemove --window "$PENNA_WID" $((WIDTH / 2)) $((HEIGHT / 2)) click 2
  else
    serve clipboard big.txt
    keys "$paste"
  fi
  expect_box "$paste"
  expect_kept a.txt 6 k
  printf 'keep\n' >a.txt
done

limit_after big.txt
start_penna big.txt
wait_for_title 'big.txt' 60
keys ctrl+Home ctrl+shift+End ctrl+Insert
expect_box ctrl+Insert
expect_kept big.txt 500000001 x
