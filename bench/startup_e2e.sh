#!/usr/bin/env bash
# The editor's start with a large text, end to end: from starting `penna FILE` under Xvfb until its
# window is mapped and the process is idle, against `cat FILE > /dev/null` of the same file. The
# page cache is warm (each file is read once before), every figure is the median of three starts.
#
# Idle: from the first moment after the window is mapped at which the process uses less than
# 10 ms of CPU in the next 200 ms (all its threads, read from /proc every 2 ms).
#
# No target ratio is given for this figure: the limits (25 x cat for 1 GiB, 60 x for 100 MiB,
# where the program's own start weighs more) are generous and only catch a gross slowdown. The
# line start_100mib_minus_empty_s takes the empty file's start off the 100 MiB one: what loading
# and showing the text adds must stay within 2 x cat of it.
#
# Prints one line per figure: name value reference ratio PASS|FAIL; exit 1 when one fails.
# Usage: bench/startup_e2e.sh [--build DIR] [--dir DIR] [--display :N]
set -euo pipefail

bench_name=startup_e2e build=build dir=/tmp/penna-startup display=:168
# shellcheck source=bench/e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
bench_options "$@"
bench_start

mkdir -p "$dir"

# Texts of words in lines of 40 to 120 characters with LF breaks: 16 MiB made once, then repeated.
if [ ! -s "$dir/big.txt" ] || [ ! -s "$dir/100.txt" ]; then
  python3 - "$dir/piece.txt" <<'EOF'
import random, sys
words = "the quick brown fox jumps over a lazy dog editor text line of and penna gigabyte".split()
rng = random.Random(18)
out, size = [], 0
while size < 16 << 20:
    length = rng.randint(40, 120)
    line = ""
    while len(line) < length:
        line += rng.choice(words) + " "
    line = line[:length] + "\n"
    out.append(line)
    size += len(line)
open(sys.argv[1], "w").write("".join(out))
EOF
  for _ in $(seq 64); do cat "$dir/piece.txt"; done > "$dir/big.txt"
  head -c $((100 << 20)) "$dir/big.txt" > "$dir/100.txt"
  rm -f "$dir/piece.txt"
fi
: > "$dir/empty.txt"

# Seconds from start to up and idle for one start; settings and recovery in a private home.
start_once() {
  DISPLAY=$display XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state HOME=$home \
    python3 - "$program" "$1" <<'EOF'
import glob, os, signal, subprocess, sys, time

t0 = time.monotonic()
p = subprocess.Popen([sys.argv[1], sys.argv[2]], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
samples = []  # (seconds, CPU ns of the threads alive); CPU of ended threads is kept in "gone"
gone, last_seen, mapped = 0, {}, None
i = j = 0  # the candidate sample, and the first one 200 ms after it
next_look = 0.0
deadline = t0 + 120
while time.monotonic() < deadline:
    now = time.monotonic() - t0
    seen = {}
    for path in glob.glob(f"/proc/{p.pid}/task/*/schedstat"):
        try:
            seen[path] = int(open(path).read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    gone += sum(v for k, v in last_seen.items() if k not in seen)
    last_seen = seen
    samples.append((now, gone + sum(seen.values())))
    if mapped is None and now >= next_look:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(p.pid)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
        if found:
            mapped = time.monotonic() - t0
        next_look = now + 0.005
    if mapped is not None:
        # The first sample after mapping whose next 200 ms use less than 10 ms of CPU.
        while i < len(samples) and samples[i][0] < mapped:
            i += 1
        while i < len(samples) and samples[-1][0] >= samples[i][0] + 0.2:
            j = max(j, i)
            while samples[j][0] < samples[i][0] + 0.2:
                j += 1
            if samples[j][1] - samples[i][1] < 10_000_000:
                print(f"{samples[i][0]:.4f}")
                p.send_signal(signal.SIGTERM)
                p.wait(timeout=30)
                sys.exit(0)
            i += 1
    if p.poll() is not None:
        print("startup_e2e: penna ended before it was idle", file=sys.stderr)
        sys.exit(1)
    time.sleep(0.002)
p.kill()
print("startup_e2e: penna was not up and idle within 120 s", file=sys.stderr)
sys.exit(1)
EOF
}

cat_once() {
  python3 -c 'import subprocess, sys, time
t = time.monotonic(); subprocess.run(["cat", sys.argv[1]], stdout=subprocess.DEVNULL, check=True)
print(f"{time.monotonic() - t:.4f}")' "$1"
}


echo "# start -> window up and idle under Xvfb, median of 3, page cache warm"
echo "# name                                    value    reference    ratio"
empty=$(median "$(start_once "$dir/empty.txt")" "$(start_once "$dir/empty.txt")" "$(start_once "$dir/empty.txt")")
for text in big:1gib:25 100:100mib:60; do
  IFS=: read -r file label limit <<<"$text"
  cat "$dir/$file.txt" >/dev/null  # warm
  ref=$(median "$(cat_once "$dir/$file.txt")" "$(cat_once "$dir/$file.txt")" "$(cat_once "$dir/$file.txt")")
  value=$(median "$(start_once "$dir/$file.txt")" "$(start_once "$dir/$file.txt")" "$(start_once "$dir/$file.txt")")
  report "startup_${label}_s(vs cat)" "$value" "$ref" "$limit"
  # What the text adds to the program's own start: within 2 x cat of it.
  if [ "$label" = 100mib ]; then
    report "start_100mib_minus_empty_s" "$(awk -v v="$value" -v e="$empty" 'BEGIN { printf "%.4f", v - e }')" "$ref" 2
  fi
done
echo "# an empty file starts up and idles in $empty s: the program's own start, without a text"
[ "$failures" -eq 0 ]
