#!/usr/bin/env bash
# A screen reader's view of the edit window through AT-SPI: the text, a line and a word at the
# caret, the selection and a typed change, on a small text, a UTF-8 one and a gigabyte one.
# Runs in a D-Bus session of its own with the accessibility bus started in it.
if [[ -z "${PENNA_E2E_OWN_BUS:-}" ]]; then
  command -v dbus-run-session >/dev/null || { echo "accessibility_e2e: dbus-run-session missing (package dbus)" >&2; exit 1; }
  export PENNA_E2E_OWN_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi
own_bus=$DBUS_SESSION_BUS_ADDRESS
probe="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/atspi_probe.py"
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
export DBUS_SESSION_BUS_ADDRESS=$own_bus  # the library turns the session bus off; this test needs its own

launcher=/usr/libexec/at-spi-bus-launcher
[[ -x "$launcher" ]] || fail "no $launcher (package at-spi2-core)"
/usr/bin/python3 -c 'import importlib.util, sys; sys.exit(importlib.util.find_spec("pyatspi") is None)' \
  || fail "python3-pyatspi is not installed"
"$launcher" --launch-immediately >/dev/null 2>&1 &
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# A field of the probe's JSON (a trailing line break is lost to the command substitution).
field() { /usr/bin/python3 -c 'import json,sys; v=json.loads(sys.argv[1])[sys.argv[2]]; print(v if not isinstance(v, list) else " ".join(map(str, v)))' "$1" "$2"; }
expect() {  # expect JSON FIELD VALUE
  local got
  got=$(field "$1" "$2")
  [[ "$got" == "$3" ]] || fail "$2 is '$got', expected '$3' (probe said: $1)"
}

printf 'first line here\nsecond words line\nthird\n' >"$E2E_WORK/small.txt"
start_penna small.txt
out=$(/usr/bin/python3 "$probe" caret)
expect "$out" count 43
expect "$out" caret 0
expect "$out" line $'first line here\r'
expect "$out" word "first "
expect "$out" editable True

# Down, then select two words with the keyboard: the caret and the selection follow.
keys Down ctrl+shift+Right ctrl+shift+Right
out=$(/usr/bin/python3 "$probe" caret)
expect "$out" selection "17 30"
expect "$out" selected "second words "
expect "$out" caret 30
expect "$out" line_start 17

# Typing replaces the selection: the reader is told what went and what came, and sees the new line.
/usr/bin/python3 "$probe" events 3 >"$E2E_TMP/events" &
events_pid=$!
for _ in $(seq 50); do grep -q ready "$E2E_TMP/events" 2>/dev/null && break; sleep 0.1; done
type_text X
wait "$events_pid"
changes=$(tail -n 1 "$E2E_TMP/events")
[[ "$changes" == '[["delete", 17, "second words "], ["insert", 17, "X"]]' ]] \
  || fail "the text changes announced were: $changes"
out=$(/usr/bin/python3 "$probe" 17)
expect "$out" line $'Xline\r'
expect "$out" count 31

# Each caret move is told with the caret after the change: typing, then Backspace.
/usr/bin/python3 "$probe" carets 3 >"$E2E_TMP/carets" &
carets_pid=$!
for _ in $(seq 50); do grep -q ready "$E2E_TMP/carets" 2>/dev/null && break; sleep 0.1; done
type_text y
keys BackSpace
wait "$carets_pid"
moves=$(tail -n 1 "$E2E_TMP/carets")
/usr/bin/python3 - "$moves" <<'PY' || fail "the caret moves announced were (offset, caret): $moves"
import json, sys
moves = json.loads(sys.argv[1])
offsets = [m[0] for m in moves]
sys.exit(not (moves and all(o == c for o, c in moves) and 19 in offsets and offsets[-1] == 18))
PY

# The tool bar's buttons and toggles are named; the status panels are named texts that follow the caret.
out=$(/usr/bin/python3 "$probe" controls)
buttons=$(field "$out" buttons)
for name in Exit New Open Save Print Cut Copy Paste Find Replace Font Wrap Only; do
  [[ " $buttons " == *" $name "* ]] || fail "no tool-bar button named '$name': $buttons"
done
/usr/bin/python3 -c 'import json,sys; b=json.loads(sys.argv[1])["buttons"]; sys.exit(not (len(b) >= 17 and all(b)))' "$out" \
  || fail "the tool bar's buttons are not all named: $out"
panel() { /usr/bin/python3 -c 'import json,sys; print(json.loads(sys.argv[1])["panels"].get(sys.argv[2], "<none>"))' "$1" "$2"; }
[[ "$(panel "$out" Position)" == "2;2" ]] || fail "the position panel reads '$(panel "$out" Position)', not 2;2: $out"
[[ "$(panel "$out" Modified)" == "Modified" ]] || fail "the modified panel reads '$(panel "$out" Modified)': $out"
keys End
sleep 0.5
out=$(/usr/bin/python3 "$probe" controls)
[[ "$(panel "$out" Position)" == "2;6" ]] || fail "after End the position panel reads '$(panel "$out" Position)', not 2;6: $out"
keys alt+x
keys Tab Return  # "No" to saving the change
wait_for_exit 10

# A UTF-8 text is read as its characters, at Qt's UTF-16 offsets (the emoji counts two).
printf 'Gr\xc3\xbc\xc3\x9fe \xe4\xb8\xad\xe6\x96\x87\nsecond \xf0\x9f\x98\x80 line\n' >"$E2E_WORK/utf8.txt"
start_penna utf8.txt
out=$(/usr/bin/python3 "$probe" caret)
expect "$out" count 26
expect "$out" line $'Gr\xc3\xbc\xc3\x9fe \xe4\xb8\xad\xe6\x96\x87\r'
expect "$out" word $'Gr\xc3\xbc\xc3\x9fe '
keys Down End shift+ctrl+Left
out=$(/usr/bin/python3 "$probe" caret)
expect "$out" caret 20
expect "$out" selection "20 24"
expect "$out" selected "line"
expect "$out" line $'second \xf0\x9f\x98\x80 line\r'
keys alt+x
wait_for_exit 10

# A gigabyte: the answers come from the part asked for, so they take no longer than on a small text.
big="$E2E_WORK/big.txt"
head -c $((1 << 30)) < <(yes 'a line of a gigabyte text') >"$big"
printf 'the last words\n' >>"$big"
E2E_TIMEOUT=60 start_penna big.txt
keys ctrl+End
sleep 1
out=$(/usr/bin/python3 "$probe" caret)
expect "$out" word ""
expect "$out" caret "$(field "$out" count)"
last=$(/usr/bin/python3 "$probe" $(( $(field "$out" count) - 5 )))
# 2^30 is no multiple of the 26-byte line, so the cut-off last copy runs into the appended words.
expect "$last" line $'a line of a the last words\r'
expect "$last" word "words"
e2e_log "queries on 1 GiB took $(field "$last" ms) ms (a small text: $(field "$out" ms) ms)"
screenshot big
keys alt+x
wait_for_exit 10
