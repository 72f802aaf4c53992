#!/usr/bin/env bash
# Under a dark GTK theme the edit window's text stands out from its ground: a picture of the window,
# cut at a fixed mid-gray as an eye would tell ink from ground, is read back by OCR.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

command -v tesseract >/dev/null 2>&1 || fail "'tesseract' is not installed; run scripts/setup (it installs tesseract-ocr)"
# Without the platform theme Qt keeps its light palette and the test would prove nothing.
compgen -G "/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so" >/dev/null ||
  fail "Qt's GTK platform theme is not installed; run scripts/setup (it installs qt6-gtk-platformtheme)"

export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
printf 'QUICK BROWN FOX\r\nJUMPS OVER DOGS\r\n' >dark.txt
start_penna dark.txt
wait_for_title "dark.txt"
sleep 0.5
screenshot shown

shot="$E2E_TMP/window.png"
import -window "$PENNA_WID" "$shot" || fail "no picture of the window"
# The desktop really is dark: most of the window is below a quarter of full brightness.
mean=$(convert "$shot" -colorspace Gray -format '%[fx:mean]' info:)
awk -v m="$mean" 'BEGIN { exit !(m < 0.25) }' || fail "the window is not dark under the dark theme (mean brightness $mean)"

# Ink is what is brighter than mid-gray; black text on the dark ground vanishes here.
convert "$shot" -colorspace Gray -threshold 50% -negate -scale 300% "$E2E_TMP/ink.png"
# One thread: its OpenMP workers spin while they wait and, on busy cores, take minutes instead of a second.
OMP_THREAD_LIMIT=1 tesseract "$E2E_TMP/ink.png" "$E2E_TMP/ocr" >/dev/null 2>&1 || fail "tesseract failed"
read_back=$(tr -s '[:space:]' ' ' <"$E2E_TMP/ocr.txt")
e2e_log "read back: $read_back"
for word in QUICK BROWN FOX JUMPS OVER DOGS; do
  [[ "$read_back" == *"$word"* ]] || fail "OCR did not read \"$word\" in the edit window: $read_back"
done

keys alt+x
wait_for_exit 10
