#!/usr/bin/env bash
# The editor's end on Exit (Alt+X), end to end under Xvfb: from sending the key until the process
# has ended, against the time until its frame is gone from the screen in the same run. A process
# that lingers after its window (waiting on threads, connections or teardown) shows as a ratio well
# above 1. Each figure is the median of five ends, each of a fresh start with one small text open.
#
# Prints one line per figure: name value reference ratio PASS|FAIL; exit 1 when one fails.
# Usage: bench/exit_e2e.sh [--build DIR] [--display :N]
set -euo pipefail

bench_name=exit_e2e build=build dir= display=:169
limit=1.5
# shellcheck source=bench/e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
bench_options "$@"
bench_start
printf 'a line of text\n' >"$home/a.txt"


# "frame_gone process_gone" in seconds after Alt+X, for one start; settings in a private home.
end_once() {
  DISPLAY=$display XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state HOME=$home \
    python3 - "$program" "$home/a.txt" <<'EOF'
import subprocess, sys, time

p = subprocess.Popen([sys.argv[1], sys.argv[2]], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
def frame():
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(p.pid)],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return r.stdout.split()[0] if r.stdout.split() else None
deadline = time.monotonic() + 60
wid = None
while wid is None:
    if p.poll() is not None or time.monotonic() > deadline:
        print("exit_e2e: penna showed no window", file=sys.stderr); sys.exit(1)
    wid = frame()
    time.sleep(0.01)
time.sleep(1.0)  # up and idle
subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=True)
time.sleep(0.3)
t0 = time.monotonic()
subprocess.run(["xdotool", "key", "alt+x"], check=True)
gone = None
while p.poll() is None:
    now = time.monotonic() - t0
    if gone is None and frame() != wid:
        gone = now
    if now > 30:
        p.kill(); print("exit_e2e: penna did not end within 30 s", file=sys.stderr); sys.exit(1)
    time.sleep(0.002)
ended = time.monotonic() - t0
print(f"{gone if gone is not None else ended:.4f} {ended:.4f}")
EOF
}

frames=() ends=()
for _ in 1 2 3 4 5; do
  read -r f e <<<"$(end_once)"
  frames+=("$f")
  ends+=("$e")
done
frame_gone=$(median "${frames[@]}")
ended=$(median "${ends[@]}")

echo "# Alt+X -> process ended, against Alt+X -> frame gone, under Xvfb, median of 5"
echo "# name                                    value    reference    ratio"
report "exit_process_end_s(vs frame gone)" "$ended" "$frame_gone" "$limit"
[ "$failures" -eq 0 ]
