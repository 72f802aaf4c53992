#!/usr/bin/env bash
# F9, two options switched and a filter renamed with the keyboard, OK: the caption changes at once and the
# settings file written at Exit holds the changes in its own order; a size applied in the default-font
# dialog outlives its Cancel.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

INI="$XDG_CONFIG_HOME/penna.ini"
printf 'some text\n' >a.txt

start_penna a.txt
wait_for_title "^Penna - \[$E2E_WORK/a.txt\]$"
keys F9
wait_for_title '^Preferences$'
screenshot preferences-general
# Backup off, path in caption off.
keys alt+b alt+p
sleep 0.3
screenshot preferences-general-changed
keys ctrl+Tab
sleep 0.3
screenshot preferences-filters
# The first filter's description, typed over and confirmed with Enter while the box has the focus.
keys alt+d ctrl+a
type_text 'Plain text'
sleep 0.2
screenshot preferences-filters-typed
keys Return
wait_for_no_title '^Preferences$'
wait_for_title '^Penna - \[a.txt\]$'

keys alt+o
sleep 0.3
keys d
wait_for_title '^Select Font$'
screenshot default-font-dialog
# A size chosen and applied, then Cancel: the window and the default font keep the applied size.
keys alt+s ctrl+a
type_text '20'
keys alt+a
sleep 0.5
screenshot default-font-applied
keys Escape
wait_for_no_title '^Select Font$'
wait_for_title '^Penna - \[a.txt\]$'

keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
[[ -f "$INI" ]] || fail "no settings file $INI after Exit"

# The lines that matter, in the order in which they must stand.
expected=(
  '[Options]' 'Backup=0' 'ToolBar=1' 'StatusBar=1' 'Hints=1' 'Path=0' 'GrayReadOnly=1' 'InitialWin=0'
  'ROifModified=0' 'SaveFileHist=1' 'SaveFindHist=0' 'SavePosition=0' '[Font]' 'Size=20' '[FileFilter]'
  '1=Plain text|*.txt' '2=Data (*.dat)|*.dat' '7=All files (*.*)|*.*' '[FileHistory]' "1=$E2E_WORK/a.txt"
)
line_no=0
for want in "${expected[@]}"; do
  found=$(awk -v want="$want" -v after="$line_no" 'NR > after && $0 == want { print NR; exit }' "$INI")
  [[ -n "$found" ]] || fail "'$want' is missing after line $line_no of the settings file: $(cat "$INI")"
  line_no=$found
done
e2e_log "settings file in order: $(tr '\n' ' ' <"$INI")"
