#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the programs, the desktop
# entries, the icon sizes, the AppStream file and the manual pages, and that the validators accept them.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/penna bin/penna16
  share/applications/org.penna.Penna.desktop share/applications/org.penna.Penna16.desktop
  share/metainfo/org.penna.Penna.metainfo.xml
  share/icons/hicolor/scalable/apps/penna.svg
  share/man/man1/penna.1.gz share/man/man1/penna16.1.gz
  share/doc/penna/copyright share/doc/penna/changelog.gz
  share/penna/PENNA.HLP
)
for size in 16 22 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/penna.png"); done
for f in "${expected[@]}"; do [ -s "$prefix/$f" ] || fail "missing $f"; done
[ -x "$prefix/bin/penna" ] && [ -x "$prefix/bin/penna16" ] || fail "the programs are not executable"
for size in 16 48 256; do
  [ "$(head -c 4 "$prefix/share/icons/hicolor/${size}x${size}/apps/penna.png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] \
    || fail "${size}x${size} icon is not a PNG"
done

desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop-file-validate rejected the entries"
grep -q '^Exec=penna %F$' "$prefix/share/applications/org.penna.Penna.desktop" || fail "Exec line of penna"
grep -q '^MimeType=.*text/plain;' "$prefix/share/applications/org.penna.Penna.desktop" || fail "text/plain not offered"
appstreamcli validate --no-net "$prefix/share/metainfo/org.penna.Penna.metainfo.xml" || fail "appstreamcli rejected the metainfo"

# One contact everywhere, and no address of a domain the project does not own.
grep -q 'penna-dev@example.org' "$prefix/share/metainfo/org.penna.Penna.metainfo.xml" || fail "no contact in the metainfo"
zcat "$prefix/share/man/man1/penna.1.gz" | grep -q 'penna-dev@example.org' || fail "no contact in the man page"
! grep -rq 'penna\.org' "$prefix/share/metainfo" "$prefix/share/applications" || fail "a penna.org address is installed"

# The installed program answers without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/penna" --version) || fail "penna --version failed"
[ "$out" = "Penna 2.5 (32 bit)" ] || fail "penna --version said: $out"
zcat "$prefix/share/man/man1/penna.1.gz" | grep -q '^\.TH PENNA 1 .* "Penna 2\.5" ' || fail "the man page names another version"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/penna16" --version) || fail "penna16 --version failed"
[ "$out" = "Penna 2.5 (16 bit)" ] || fail "penna16 --version said: $out"
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/penna" --help | grep -q '^Usage: penna \[/R\] \[/W\] \[\[+LINE\] FILE...\]$' \
  || fail "penna --help gives no usage"
echo "install test: $(find "$prefix" -type f | wc -l) files installed and valid"
