#!/usr/bin/env bash
# Several windows: cascaded at start, then tiled down, tiled across, minimised and arranged as icons.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

for n in one two three; do printf '%s\n' "This is file $n." >"$n.txt"; done
start_penna one.txt two.txt three.txt
wait_for_title '^Penna$'
screenshot cascaded
keys alt+w d
sleep 0.5
screenshot tiled-down
keys alt+w a
sleep 0.5
screenshot tiled-across
keys alt+w m
sleep 0.5
keys alt+w i
sleep 0.5
screenshot icons
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
