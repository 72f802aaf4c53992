#!/usr/bin/env bash
# The 16-bit variant: a long lower-case name from the command line shows its short upper-case form and
# is saved with a .BAK backup; a file of 32759 bytes is refused with a message and leaves no trace.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# The short form of a name: each part cut to 8 characters and its extension to 3, in upper case.
short_form() {
  local IFS=/ part out="" name ext
  for part in $1; do
    [[ -z "$part" ]] && continue
    name=${part%%.*}
    ext=""
    [[ "$part" == *.* ]] && ext=${part#*.} && ext=${ext%%.*}
    name=${name:0:8}
    ext=${ext:0:3}
    out+="/${name^^}"
    [[ -n "$ext" ]] && out+=".${ext^^}"
  done
  printf '%s' "$out"
}

# Windows whose whole title is "Penna": the frame without a maximised window, and each message box.
count_penna_titles() {
  local wid n=0
  for wid in $(xdotool search --onlyvisible --name '^Penna$' 2>/dev/null); do
    [[ "$(xdotool getwindowname "$wid" 2>/dev/null)" == Penna ]] && n=$((n + 1))
  done
  printf '%s' "$n"
}
two_penna_titles() { [[ "$(count_penna_titles)" -ge 2 ]]; }
one_penna_title() { [[ "$(count_penna_titles)" -eq 1 ]]; }

# Gives the keyboard to the narrower of the windows titled "Penna": the message box, not the frame.
focus_message_box() {
  local wid width best="" best_width=100000
  for wid in $(xdotool search --onlyvisible --name '^Penna$' 2>/dev/null); do
    [[ "$(xdotool getwindowname "$wid" 2>/dev/null)" == Penna ]] || continue
    width=$(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p')
    ((width < best_width)) && best=$wid && best_width=$width
  done
  [[ -n "$best" ]] || fail "no message box to focus"
  e2e_focus "$best"
  sleep 0.3
}

printf 'first line\nsecond line\n' >longfilename.text
short="$(short_form "$E2E_WORK")/LONGFILE.TEX"
start_penna longfilename.text
wait_for_title "^Penna - \[${short//./\\.}\]$"
screenshot short-caption
type_text X
keys F2
wait_for_file LONGFILE.BAK
check_file_equals LONGFILE.BAK 'first line\nsecond line\n'
check_file_equals longfilename.text 'Xfirst line\nsecond line\n'
[[ ! -e LONGFILE.TEX ]] || fail "the save made a new file instead of writing longfilename.text"
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
grep -qx "1=$short" "$XDG_CONFIG_HOME/penna16.INI" || fail "the file history does not hold $short"

head -c 32759 /dev/zero | tr '\0' 'y' >big.txt
start_penna big.txt
e2e_poll 10 two_penna_titles || fail "no message box refused big.txt"
screenshot too-big
focus_message_box
keys Return
e2e_poll 10 one_penna_title || fail "the message box did not close"
wait_for_title '^Penna$'
screenshot after-refusal
keys alt+x
wait_for_exit 10
[[ "$PENNA_STATUS" -eq 0 ]] || fail "the editor ended with status $PENNA_STATUS"
if grep -q 'BIG\.TXT' "$XDG_CONFIG_HOME/penna16.INI"; then fail "the refused file entered the file history"; fi
