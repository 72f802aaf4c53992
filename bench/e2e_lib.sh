# What the end-to-end benchmarks share: their options, a private home, an Xvfb of their own, the
# median of runs and the figure line. Sourced after the script sets bench_name, build, dir and display.
#
#   bench_options "$@"     --build DIR, --dir DIR, --display :N
#   bench_start TOOL...    checks the tools and the program, makes $home, starts Xvfb on $display
#   median V...            the middle of the values given
#   report NAME VALUE REFERENCE LIMIT
#                          prints "name value reference ratio PASS|FAIL"; a FAIL counts in $failures

bench_options() {
  while [ $# -gt 1 ]; do
    case "$1" in
      --build) build=$2 ;;
      --dir) dir=$2 ;;
      --display) display=$2 ;;
      *) echo "usage: $0 [--build DIR] [--dir DIR] [--display :N]" >&2; exit 2 ;;
    esac
    shift 2
  done
  [ $# -eq 0 ] || { echo "usage: $0 [--build DIR] [--dir DIR] [--display :N]" >&2; exit 2; }
}

bench_start() {
  program=$(realpath "$build/penna")
  local tool
  for tool in Xvfb xdotool python3 "$@"; do
    command -v "$tool" >/dev/null || { echo "$bench_name: $tool is needed (scripts/setup installs it)" >&2; exit 2; }
  done
  [ -x "$program" ] || { echo "$bench_name: no $program; build first" >&2; exit 2; }
  home=$(mktemp -d)
  xvfb_pid=
  trap bench_cleanup EXIT
  # Another server on that display would be measured instead: refuse.
  if DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "$bench_name: display $display is in use; pick another with --display" >&2
    exit 2
  fi
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
  done
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "$bench_name: Xvfb could not start on $display" >&2; exit 2; }
}

bench_cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}

median() {
  local count=$#
  printf '%s\n' "$@" | sort -g | sed -n "$(((count + 1) / 2))p"
}

failures=0
report() {
  awk -v n="$1" -v v="$2" -v r="$3" -v l="$4" 'BEGIN {
    ratio = v / r; ok = ratio <= l
    printf "%-40s %12.6f %12.6f %8.3f %s\n", n, v, r, ratio, ok ? "PASS" : "FAIL"
    exit ok ? 0 : 1 }' || failures=$((failures + 1))
}
