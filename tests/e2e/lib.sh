# Shared helpers for the end-to-end scripts: a private X server, a fresh home, and key-driven control of the editor.
# shellcheck shell=bash
#
# A script sources this file with its own arguments:  source "$(dirname "$0")/lib.sh" "$@"
# The first argument is the editor program. The library then
#   - starts an Xvfb of its own on a free display and exports DISPLAY,
#   - gives the editor a fresh HOME, XDG_CONFIG_HOME (its settings file lands there) and working folder (E2E_WORK),
#   - kills the editor and the X server when the script ends, whichever way it ends.
# Screenshots go to $E2E_SHOTS, by default e2e-shots/ next to the program; they are kept after the run.
# Timeouts in seconds may be given to the wait_* functions; E2E_TIMEOUT sets their default (10).

set -euo pipefail

E2E_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)
E2E_TIMEOUT=${E2E_TIMEOUT:-10}
PENNA_PID=""
PENNA_WID=""
PENNA_STATUS=""
E2E_WID=""
E2E_XVFB_PID=""
E2E_WATCHDOG_PID=""

e2e_log() { printf '%s: %s\n' "$E2E_NAME" "$*" >&2; }

# The editor's own output, for a failure report.
e2e_show_penna_log() {
  if [[ -s "${E2E_TMP:-}/penna.log" ]]; then
    e2e_log "last lines the editor printed:"
    tail -n 20 "$E2E_TMP/penna.log" | sed 's/^/    /' >&2
  fi
}

# Stops the test: says why, keeps a picture of the screen and the editor's output, exits with 1.
fail() {
  e2e_log "FAIL: $*"
  if [[ -n "${DISPLAY:-}" && -n "$E2E_XVFB_PID" ]] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
    screenshot failure || true
  fi
  e2e_show_penna_log
  exit 1
}

for tool in Xvfb xdotool import cmp setsid; do
  command -v "$tool" >/dev/null 2>&1 || {
    e2e_log "FAIL: '$tool' is not installed; run scripts/setup (it installs xvfb, xdotool and imagemagick)"
    exit 1
  }
done

PENNA=${1:-}
[[ -n "$PENNA" ]] || { e2e_log "FAIL: usage: $0 path-to-penna"; exit 1; }
[[ -x "$PENNA" ]] || { e2e_log "FAIL: '$PENNA' is not an executable program"; exit 1; }
PENNA=$(cd "$(dirname "$PENNA")" && pwd)/$(basename "$PENNA")

E2E_SHOTS=${E2E_SHOTS:-$(dirname "$PENNA")/e2e-shots}
mkdir -p "$E2E_SHOTS"
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/penna-e2e.XXXXXX")

# Ends the editor (gently first), then the X server, then removes the temporary folders.
e2e_cleanup() {
  local status=$?
  trap - EXIT
  if [[ -n "$PENNA_PID" ]] && kill -0 "$PENNA_PID" 2>/dev/null; then
    kill -- "-$PENNA_PID" 2>/dev/null || kill "$PENNA_PID" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$PENNA_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 -- "-$PENNA_PID" 2>/dev/null || kill -9 "$PENNA_PID" 2>/dev/null || true
  fi
  if [[ -n "$E2E_XVFB_PID" ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  if [[ -n "$E2E_WATCHDOG_PID" ]]; then
    kill "$E2E_WATCHDOG_PID" 2>/dev/null || true
  fi
  rm -rf "$E2E_TMP"
  exit "$status"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# A private X server on the first free display from :90 to :140.
e2e_start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [[ -e "/tmp/.X$n-lock" || -e "/tmp/.X11-unix/X$n" ]] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    # Ready when it answers; gone when another server took the display first.
    for _ in $(seq 1 50); do
      kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
      if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1 && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
    E2E_XVFB_PID=""
  done
  fail "no free X display from :90 to :140 (or Xvfb does not start: $(tail -n 3 "$E2E_TMP/xvfb.log" 2>/dev/null))"
}
e2e_start_xvfb

# If this shell is killed outright (no trap runs), the X server and the editor still go.
(
  parent=$$
  while kill -0 "$parent" 2>/dev/null; do sleep 1; done
  [[ -s "$E2E_TMP/penna.pid" ]] && kill -9 -- "-$(cat "$E2E_TMP/penna.pid")"
  kill -9 "$E2E_XVFB_PID"
  rm -rf "$E2E_TMP"
) >/dev/null 2>&1 &
E2E_WATCHDOG_PID=$!

export HOME="$E2E_TMP/home"
export XDG_CONFIG_HOME="$E2E_TMP/config"
export XDG_DATA_HOME="$E2E_TMP/data"
export XDG_CACHE_HOME="$E2E_TMP/cache"
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
E2E_WORK="$E2E_TMP/work"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$E2E_WORK"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
# No session bus in the test: keep Qt from looking for one.
export DBUS_SESSION_BUS_ADDRESS=disabled:
cd "$E2E_WORK"

# Polls a command until it succeeds, at most timeout seconds; returns 1 on timeout.
e2e_poll() {
  local timeout=$1
  shift
  local deadline=$((SECONDS + timeout))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

e2e_penna_running() { [[ -n "$PENNA_PID" ]] && kill -0 "$PENNA_PID" 2>/dev/null; }
e2e_penna_gone() { ! e2e_penna_running; }

# Status of a finished editor, into PENNA_STATUS.
e2e_reap_penna() {
  PENNA_STATUS=0
  wait "$PENNA_PID" 2>/dev/null || PENNA_STATUS=$?
}

# Gives the keyboard to a window; there is no window manager to do it.
e2e_focus() {
  timeout 5 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || fail "window $1 does not take the keyboard focus"
}

# The first visible window whose whole title matches the extended regex, into E2E_WID.
e2e_find_title() {
  local regex=$1 wid name
  E2E_WID=""
  for wid in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    name=$(xdotool getwindowname "$wid" 2>/dev/null) || continue
    if [[ "$name" =~ $regex ]]; then
      E2E_WID=$wid
      return 0
    fi
  done
  return 1
}

e2e_no_title() { ! e2e_find_title "$1"; }

# Starts the editor in the working folder with the given arguments; waits for its window and focuses it.
start_penna() {
  e2e_penna_running && fail "start_penna: the editor is already running"
  # A session of its own, so that ending it also ends whatever it started.
  setsid "$PENNA" "$@" >"$E2E_TMP/penna.log" 2>&1 &
  PENNA_PID=$!
  echo "$PENNA_PID" >"$E2E_TMP/penna.pid"
  PENNA_STATUS=""
  local deadline=$((SECONDS + 15))
  until PENNA_WID=$(xdotool search --onlyvisible --name 'Penna' 2>/dev/null | head -n 1) && [[ -n "$PENNA_WID" ]]; do
    if ! e2e_penna_running; then
      e2e_reap_penna
      fail "the editor ended with status $PENNA_STATUS before it showed a window"
    fi
    ((SECONDS < deadline)) || fail "no window named Penna within 15 seconds"
    sleep 0.1
  done
  e2e_focus "$PENNA_WID"
}

# Gives the keyboard to a message box titled Penna (the narrower of the windows of that name), which
# came up before the frame had the keyboard; returns 1 when there is none.
focus_penna_box() {
  local box="" wid width
  for wid in $(xdotool search --onlyvisible --name '^Penna$'); do
    width=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    ((width < 700)) && box=$wid
  done
  [[ -n "$box" ]] || return 1
  e2e_focus "$box"
  sleep 0.3
}

# Sends keys in xdotool's names (alt+x, ctrl+s, Return, F2) to the focused window.
keys() {
  e2e_penna_running || fail "keys $*: the editor is not running"
  xdotool key --delay 50 "$@" || fail "xdotool could not send: $*"
}

# Types a text as the user would, character by character.
type_text() {
  e2e_penna_running || fail "type_text: the editor is not running"
  xdotool type --delay 50 -- "$1" || fail "xdotool could not type: $1"
}

# Waits for a visible window whose title matches the extended regex (case matters), then focuses it.
# The window's id is left in E2E_WID.
wait_for_title() {
  local regex=$1 timeout=${2:-$E2E_TIMEOUT}
  e2e_poll "$timeout" e2e_find_title "$regex" || fail "no window titled /$regex/ within $timeout seconds"
  e2e_focus "$E2E_WID"
  # A window just mapped gives its own focus widget the keys only once it has settled.
  sleep 0.3
}

# Waits until no visible window has a title matching the regex (a dialog has closed).
wait_for_no_title() {
  local regex=$1 timeout=${2:-$E2E_TIMEOUT}
  e2e_poll "$timeout" e2e_no_title "$regex" || fail "a window titled /$regex/ is still open after $timeout seconds"
}

# Waits until a file exists and its size has stopped changing.
wait_for_file() {
  local path=$1 timeout=${2:-$E2E_TIMEOUT} size="" last="-"
  local deadline=$((SECONDS + timeout))
  while :; do
    if [[ -e "$path" ]]; then
      size=$(stat -c %s "$path")
      [[ "$size" == "$last" ]] && return 0
      last=$size
    fi
    ((SECONDS < deadline)) || fail "file $path did not appear (or kept changing) within $timeout seconds"
    sleep 0.2
  done
}

# Waits for the editor to end; its exit status is left in PENNA_STATUS.
wait_for_exit() {
  local timeout=${1:-$E2E_TIMEOUT}
  [[ -n "$PENNA_PID" ]] || fail "wait_for_exit: the editor was never started"
  e2e_poll "$timeout" e2e_penna_gone || fail "the editor is still running after $timeout seconds"
  e2e_reap_penna
}

# Saves a picture of the whole screen as <script>-<name>.png in the shots folder.
screenshot() {
  local file="$E2E_SHOTS/$E2E_NAME-$1.png"
  import -window root "$file" || { e2e_log "could not take screenshot $file"; return 1; }
  e2e_log "screenshot $file"
}

# Checks that a file holds exactly the given bytes; printf escapes such as \r\n are understood.
check_file_equals() {
  local path=$1 expected="$E2E_TMP/expected.bin"
  printf '%b' "$2" >"$expected"
  [[ -f "$path" ]] || fail "file $path does not exist"
  if ! cmp -s "$expected" "$path"; then
    e2e_log "expected bytes:"
    od -c "$expected" | head -n 10 >&2
    e2e_log "bytes of $path:"
    od -c "$path" | head -n 10 >&2
    fail "file $path does not hold the expected bytes"
  fi
}

# A small tmpfs of its own (size in mount's terms, 256k) at a new folder left in DISK, unmounted when the
# script ends; the script is skipped (status 77) where this process may not mount one (not root, or a kernel
# that refuses).
e2e_small_disk() {
  DISK=$(mktemp -d "${TMPDIR:-/tmp}/penna-small-disk.XXXXXX")
  if [[ $(id -u) -ne 0 ]] || ! mount -t tmpfs -o "size=$1" tmpfs "$DISK" 2>"$E2E_TMP/mount.log"; then
    echo "SKIPPED: cannot mount a small tmpfs here ($(id -u) is the user; $(cat "$E2E_TMP/mount.log" 2>/dev/null))"
    rmdir "$DISK"
    exit 77
  fi
  trap 'status=$?; umount -l "$DISK" 2>/dev/null; rmdir "$DISK" 2>/dev/null; (exit $status); e2e_cleanup' EXIT
}
