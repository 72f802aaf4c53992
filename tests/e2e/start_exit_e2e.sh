#!/usr/bin/env bash
# Starting the editor without arguments shows its frame; Alt+X ends it with status 0.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

start_penna
wait_for_title '^Penna$'
screenshot started
keys alt+x
wait_for_exit 5
[[ "$PENNA_STATUS" -eq 0 ]] || fail "Exit ended the editor with status $PENNA_STATUS, not 0"
