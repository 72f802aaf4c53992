#!/usr/bin/env bash
# Checks a Debian package with lintian: no error and no warning. Given the build folder instead,
# builds the package there first (in a folder of its own). Exit status 77 when lintian is missing.
set -euo pipefail
fail() { echo "package test: $*" >&2; exit 1; }
if ! command -v lintian >/dev/null 2>&1; then
  echo "package test: skipped, lintian is not installed (scripts/setup installs it)"
  exit 77
fi
target=$1
if [ -d "$target" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  cpack -G DEB -B "$out" --config "$target/CPackConfig.cmake" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
  target=$(ls "$out"/penna_*.deb)
fi
[ -s "$target" ] || fail "no package $target"
status=0
report=$(lintian --fail-on error,warning "$target" 2>&1) || status=$?
report=$(printf '%s\n' "$report" | grep -v -e '^running with root privileges' -e '^$' || true)
if [ "$status" -ne 0 ]; then
  echo "$report" >&2
  fail "lintian found errors or warnings in $target"
fi
[ -z "$report" ] || echo "$report"
echo "package test: $(basename "$target") is lintian clean"
