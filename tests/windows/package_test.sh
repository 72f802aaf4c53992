#!/usr/bin/env bash
# The Windows packages in fresh Wine prefixes: the ZIP, unpacked anywhere, starts with nothing
# else (no Qt or MinGW folder on the path) and shows its frame on a private X server; the
# installer installs silently (/S) with its Start-menu entry and uninstaller, and the uninstaller
# removes it silently again. Usage: package_test.sh build-win
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:?usage: package_test.sh build-win}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$build/penna-$version-win64.zip
setup=$build/penna-$version-win64-setup.exe
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEDLLOVERRIDES=mscoree,mshtml= WINEDEBUG=-all
unset WINEPATH
work=$(mktemp -d "${TMPDIR:-/tmp}/penna-package-test.XXXXXX")
xvfb_pid=""
finish() {
  WINEPREFIX=$work/zip-prefix "$wineserver" -k 2>/dev/null || true
  WINEPREFIX=$work/setup-prefix "$wineserver" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "package_test: FAIL: $*" >&2; exit 1; }
for f in "$zip" "$setup"; do [ -f "$f" ] || fail "$f is missing (run scripts/windows-package)"; done

new_prefix() {
  export WINEPREFIX=$1
  "$wine" wineboot -i </dev/null >/dev/null 2>&1
  "$wineserver" -w
}

# The ZIP: unpacked into C:\, started from there.
new_prefix "$work/zip-prefix"
unzip -q "$zip" -d "$WINEPREFIX/drive_c"
for n in $(seq 90 140); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$n
  break
done
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
(cd "$WINEPREFIX/drive_c/penna-$version-win64" && exec "$wine" penna.exe) >"$work/zip.log" 2>&1 &
penna=$!
shown=no
for _ in $(seq 200); do
  if xdotool search --onlyvisible --name '^Penna' >/dev/null 2>&1; then shown=yes; break; fi
  kill -0 "$penna" 2>/dev/null || break
  sleep 0.1
done
[ $shown = yes ] || fail "penna.exe from the ZIP showed no frame: $(tail -5 "$work/zip.log")"
echo "package_test: the ZIP's penna.exe starts in a fresh prefix"
"$wineserver" -k 2>/dev/null || true
wait "$penna" 2>/dev/null || true

# The installer, silently, then its uninstaller.
new_prefix "$work/setup-prefix"
"$wine" "$setup" /S </dev/null >/dev/null 2>&1
"$wineserver" -w
installed=$WINEPREFIX/drive_c/Program\ Files/Penna
start_menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Penna
for f in penna.exe penna16.exe PENNA.HLP uninstall.exe Qt6Core.dll platforms/qwindows.dll; do
  [ -f "$installed/$f" ] || fail "the installer put no $f into Program Files\\Penna"
done
[ -f "$start_menu/Penna.lnk" ] || fail "the installer made no Start-menu entry"
grep -q 'Uninstall\\\\Penna' "$WINEPREFIX/system.reg" || fail "the installer registered no uninstaller"
echo "package_test: the installer installs silently"
"$wine" "$installed/uninstall.exe" /S </dev/null >/dev/null 2>&1
"$wineserver" -w
for _ in $(seq 50); do [ -e "$installed/penna.exe" ] || break; sleep 0.2; done
[ ! -e "$installed/penna.exe" ] || fail "the uninstaller left penna.exe"
[ ! -e "$start_menu/Penna.lnk" ] || fail "the uninstaller left the Start-menu entry"
! grep -q 'Uninstall\\\\Penna' "$WINEPREFIX/system.reg" || fail "the uninstaller left its registry entry"
echo "package_test: the uninstaller removes it silently"
echo "package_test: PASS"
