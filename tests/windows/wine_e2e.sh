#!/usr/bin/env bash
# penna.exe under Wine on a private X server: the frame opens; a file named as C:\... and one named
# relative to the current folder open; typing and F2 save with a backup; the settings file lands in
# %APPDATA%\Penna\ when Exit writes it. Usage: wine_e2e.sh build-win/penna.exe
# WINEPREFIX must be a made prefix that runs Qt on the desktop (scripts/test-windows makes it).
# Screenshots of two windows, the Find dialog and the help viewer go to the shots folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(realpath "${1:?usage: wine_e2e.sh path-to-penna.exe}")
: "${WINEPREFIX:?WINEPREFIX must name a made Wine prefix}"
export E2E_SHOTS=${E2E_SHOTS:-$(dirname "$exe")/e2e-shots}
export E2E_TIMEOUT=${E2E_TIMEOUT:-20}
# lib.sh gives the editor a fresh HOME: the cross-built Qt stays where it is.
export PENNA_CACHE=${PENNA_CACHE:-$HOME/.cache/penna}

# lib.sh starts "the editor" as a program: a small one that starts the Windows program under Wine.
wrapper_dir=$(mktemp -d "${TMPDIR:-/tmp}/penna-wine-e2e.XXXXXX")
wrapper=$wrapper_dir/penna-under-wine
printf '#!/usr/bin/env bash\nexec %q %q "$@"\n' "$here/scripts/wine-run" "$exe" >"$wrapper"
chmod +x "$wrapper"
# shellcheck source=tests/e2e/lib.sh
source "$here/tests/e2e/lib.sh" "$wrapper"
trap 'rm -rf "$wrapper_dir"; e2e_cleanup' EXIT

drive_c=$WINEPREFIX/drive_c
user=$(id -un)
appdata=$drive_c/users/$user/AppData/Roaming
texts=$drive_c/penna-e2e
rm -rf "$texts" "$appdata/Penna"
mkdir -p "$texts"
printf 'hello\r\nworld\r\n' >"$texts/notes.txt"

# The first program with windows in a fresh prefix waits for Wine to set up its desktop and
# fonts, longer than start_penna waits: once, untimed by the checks.
"$wrapper" >"$E2E_TMP/warm-up.log" 2>&1 &
warm_up=$!
for _ in $(seq 600); do
  xdotool search --onlyvisible --name '^Penna' >/dev/null 2>&1 && break
  kill -0 "$warm_up" 2>/dev/null || break
  sleep 0.1
done
kill "$warm_up" 2>/dev/null || true
wait "$warm_up" 2>/dev/null || true
"$(dirname "$(realpath /usr/lib/wine/wine64)")/wineserver" -w 2>/dev/null || true
rm -rf "$appdata/Penna"

# A drive-letter name with backslashes.
start_penna 'C:\penna-e2e\notes.txt'
wait_for_title '^Penna - \[C:.penna-e2e.notes\.txt\]$'
screenshot opened
type_text X
keys F2
wait_for_file "$texts/notes.bak"
check_file_equals "$texts/notes.bak" 'hello\r\nworld\r\n'
check_file_equals "$texts/notes.txt" 'Xhello\r\nworld\r\n'

# A second window, then the Find dialog over both.
printf 'second\r\n' >"$texts/second.txt"
keys alt+f o
wait_for_title '^Open'
type_text 'C:\penna-e2e\second.txt'
keys Return
wait_for_no_title '^Open'
wait_for_title '^Penna'
keys alt+w
keys c
sleep 1
screenshot two-windows
keys ctrl+f
wait_for_title '^Find'
screenshot find-dialog
keys Escape
wait_for_no_title '^Find'
wait_for_title '^Penna'
keys F1
wait_for_title '^Penna Help'
screenshot help-viewer
keys Escape alt+F4
wait_for_title '^Penna'

keys alt+x
wait_for_exit 20
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
[[ -s "$appdata/Penna/penna.ini" ]] || fail "Exit wrote no settings file in $appdata/Penna"
e2e_log "settings file: $appdata/Penna/penna.ini ($(wc -c <"$appdata/Penna/penna.ini") bytes)"

# A name relative to the current folder (this one is on Wine's drive Z:).
printf 'relative\r\n' >rel.txt
start_penna rel.txt
wait_for_title '^Penna - \[Z:.*rel\.txt\]$'
type_text R
keys F2
wait_for_file rel.bak
check_file_equals rel.txt 'Rrelative\r\n'
keys alt+x
wait_for_exit 20
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
e2e_log "PASS"
