#!/usr/bin/env bash
# Another user (nobody) saves a file he may write in a folder he may not, and a group-writable file of
# another owner: both are written in place and keep their owner; without a place for the copy of the
# old text nothing is touched.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

AS_NOBODY=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [[ $(id -u) -ne 0 ]] || ! "${AS_NOBODY[@]}" true 2>"$E2E_TMP/setpriv.log"; then
  echo "SKIPPED: cannot run as another user here ($(id -u) is the user; $(cat "$E2E_TMP/setpriv.log" 2>/dev/null))"
  exit 77
fi

# The editor's own folders become nobody's; the program runs through setpriv.
chmod 755 "$E2E_TMP" "$E2E_WORK"
chown -R 65534:65534 "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
printf '#!/bin/sh\nexec %s "%s" "$@"\n' "${AS_NOBODY[*]}" "$PENNA" >"$E2E_TMP/penna-as-nobody"
chmod 755 "$E2E_TMP/penna-as-nobody"
PENNA="$E2E_TMP/penna-as-nobody"
STATE="$HOME/.local/state/penna"

mkdir -m 755 locked
printf 'open\n' >locked/open.txt
chmod 666 locked/open.txt
mkdir -m 775 team
chgrp 65534 team
printf 'team\n' >team/team.txt
chown 0:65534 team/team.txt
chmod 664 team/team.txt

# Saves one file as nobody with F2 and ends the editor.
save_as_nobody() {
  local file=$1
  start_penna "$file"
  wait_for_title "^Penna - \[$E2E_WORK/$file\]$"
  type_text X
  keys F2
}

# A folder nobody may not write: the file is written in place, no copy stays.
inode=$(stat -c %i locked/open.txt)
save_as_nobody locked/open.txt
e2e_poll 10 grep -q '^Xopen$' locked/open.txt || fail "locked/open.txt was not saved: $(cat locked/open.txt)"
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
[[ $(stat -c %i locked/open.txt) == "$inode" ]] || fail "locked/open.txt was replaced, not written in place"
[[ $(stat -c %u:%g:%a locked/open.txt) == 0:0:666 ]] || fail "locked/open.txt is now $(stat -c %u:%g:%a locked/open.txt)"
[[ -z $(ls -A "$STATE" 2>/dev/null) ]] || fail "the copy of the old text stayed: $(ls -A "$STATE")"
[[ -z $(ls -A locked | grep -v '^open.txt$') ]] || fail "the save left $(ls -A locked)"

# A group-writable file of root: its owner, group and mode stay, the backup holds the old text.
save_as_nobody team/team.txt
wait_for_file team/team.bak
check_file_equals team/team.txt 'Xteam\n'
check_file_equals team/team.bak 'team\n'
keys alt+x
wait_for_exit 10
[[ $(stat -c %u:%g:%a team/team.txt) == 0:65534:664 ]] || fail "team/team.txt is now $(stat -c %u:%g:%a team/team.txt)"

# No place for the copy: the save is refused with the reason, and the file is left alone.
rm -rf "$STATE"
mkdir -p "$STATE"
chown 0:0 "$STATE"
chmod 755 "$STATE"
save_as_nobody locked/open.txt
wait_for_title '^Penna$'
screenshot no-copy
keys Return
wait_for_no_title '^Penna$'
check_file_equals locked/open.txt 'Xopen\n'
[[ -z $(ls -A "$STATE") ]] || fail "a refused save left $(ls -A "$STATE")"
echo "in place: locked/open.txt (folder not writable), team/team.txt (owner kept); refused: no copy possible"
