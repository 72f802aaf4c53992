#!/usr/bin/env bash
# Find and Replace through their dialogs, end to end, as a user meets them: the real `penna` under
# Xvfb, driven with keys, against the command-line tools that do the same job on the same file.
#
# - Find of a word that is not in a 1 GiB text, from the OK key until the "not found" box is
#   mapped: case sensitive against `grep -c`, and ignoring case (the dialog's default) against
#   `grep -ci` in a UTF-8 locale; "zebra" in an ASCII text and "зебра" in a UTF-8 one of Cyrillic,
#   Greek and accented Latin words (each has every letter of its word, never the word).
# - Replace All of 1,000,000 occurrences ("zebra" by "horse") in a 100 MiB text, from the OK key
#   until the program is idle (the first moment from which all its threads use less than 10 ms of
#   CPU in 200 ms, read from /proc), against `sed 's/zebra/horse/g' FILE > OUT`. The text is then
#   saved with F2 and checked, so a run that replaced nothing cannot pass.
#
# Every figure is the median of three runs with the page cache warm. Limits: Find 1.5 x grep -c
# case sensitive, 2 x grep -ci ignoring case; Replace All 1 x sed.
# Prints one line per figure: name value reference ratio PASS|FAIL; exit 1 when one fails.
# Usage: bench/dialogs_e2e.sh [--build DIR] [--dir DIR] [--display :N]
set -euo pipefail

bench_name=dialogs_e2e build=build dir=/tmp/penna-dialogs display=:170
# shellcheck source=bench/e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
bench_options "$@"
bench_start grep sed
mkdir -p "$dir"

# big.txt: 1 GiB of words in lines of 40 to 120 characters, none of them "zebra" (16 MiB made once,
# then repeated). zebra.txt: 1,000,000 such lines of about 100 characters, one "zebra" in each.
# utf8.txt: 1 GiB of the same kind of lines made of UTF-8 words, none of them "зебра".
if [ ! -s "$dir/big.txt" ] || [ ! -s "$dir/zebra.txt" ] || [ ! -s "$dir/utf8.txt" ]; then
  python3 - "$dir" <<'EOF'
import os, random, sys
folder = sys.argv[1]
words = "the quick brown fox jumps over a lazy dog editor text line of and penna gigabyte".split()
rng = random.Random(29)

def line(length):
    out = ""
    while len(out) < length:
        out += rng.choice(words) + " "
    return out[:length]

piece, size = [], 0
while size < 16 << 20:
    text = line(rng.randint(40, 120)) + "\n"
    piece.append(text)
    size += len(text)
piece = "".join(piece)
with open(os.path.join(folder, "big.txt"), "w") as f:
    for _ in range(64):
        f.write(piece)
words = ("быстрая лиса Привет текст звезда зима бор γρήγορη κείμενο ΖΩΗ café naïve Straße über "
         "the quick fox editor").split()
piece, size = [], 0
while size < 16 << 20:
    text = line(rng.randint(40, 120)).rstrip(" ") + "\n"
    piece.append(text)
    size += len(text.encode())
piece = "".join(piece).encode()
with open(os.path.join(folder, "utf8.txt"), "wb") as f:
    for _ in range(64):
        f.write(piece)
words = "the quick brown fox jumps over a lazy dog editor text line of and penna gigabyte".split()
lines = []
for _ in range(10_000):
    text = line(rng.randint(80, 120))
    at = rng.randint(0, len(text))
    lines.append(text[:at] + " zebra " + text[at:] + "\n")
lines = "".join(lines)
with open(os.path.join(folder, "zebra.txt"), "w") as f:
    for _ in range(100):
        f.write(lines)
EOF
fi

# Seconds of one dialog run: find-case, find-nocase or replace on a copy of the text.
dialog_once() {
  rm -rf "$home/config" "$home/state"
  DISPLAY=$display XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state HOME=$home \
    python3 - "$program" "$1" "$2" "${3:-zebra}" <<'EOF'
import glob, os, signal, subprocess, sys, time

program, action, path, word = sys.argv[1:5]


def xdo(*args, check=True):
    return subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True, check=check).stdout.split()


def titled(pattern):
    return xdo("search", "--onlyvisible", "--name", pattern, check=False)


def wait_for(pattern, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = titled(pattern)
        if found:
            xdo("windowfocus", "--sync", found[0])
            time.sleep(0.3)  # a window just mapped takes keys once it has settled
            return found[0]
        time.sleep(0.02)
    sys.exit(f"dialogs_e2e: no window titled {pattern} within {seconds} s")


def cpu_ns(pid):
    total = 0
    for stat in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            total += int(open(stat).read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def idle_after(pid, t0, seconds=300):
    """The first moment after t0 from which the process uses less than 10 ms of CPU in 200 ms."""
    samples, i = [], 0
    deadline = t0 + seconds
    while time.monotonic() < deadline:
        samples.append((time.monotonic(), cpu_ns(pid)))
        while samples[-1][0] >= samples[i][0] + 0.2:
            j = i
            while samples[j][0] < samples[i][0] + 0.2:
                j += 1
            if samples[j][1] - samples[i][1] < 10_000_000:
                return samples[i][0]
            i += 1
        time.sleep(0.002)
    sys.exit("dialogs_e2e: the program did not become idle")


p = subprocess.Popen([program, path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    wait_for("^Penna - ", 120)
    idle_after(p.pid, time.monotonic())
    if action.startswith("find"):
        xdo("key", "ctrl+f")
        wait_for("^Find$")
        xdo("type", "--delay", "20", word)
        if action == "find-case":
            xdo("key", "alt+a")
        time.sleep(0.2)
        t0 = time.monotonic()
        xdo("key", "Return")
        while not titled("^Penna$"):
            if p.poll() is not None:
                sys.exit("dialogs_e2e: penna ended during the search")
            time.sleep(0.002)
        print(f"{time.monotonic() - t0:.4f}")
    else:
        xdo("key", "ctrl+a")
        wait_for("^Replace$")
        xdo("type", "--delay", "20", "zebra")
        xdo("key", "alt+r")
        xdo("type", "--delay", "20", "horse")
        # "C&ase sensitive" and "&All occurrences" share their letter: twice reaches the second.
        xdo("key", "--delay", "50", "alt+a", "alt+a", "space", "alt+e")
        time.sleep(0.2)
        t0 = time.monotonic()
        xdo("key", "Return")
        print(f"{idle_after(p.pid, t0) - t0:.4f}")
        xdo("key", "F2")
        time.sleep(0.5)
        idle_after(p.pid, time.monotonic())
        with open(path, "rb") as f:
            text = f.read()
        if text.count(b"zebra") or text.count(b"horse") != 1_000_000:
            sys.exit(f"dialogs_e2e: the saved text has {text.count(b'horse')} horses and "
                     f"{text.count(b'zebra')} zebras")
finally:
    p.send_signal(signal.SIGKILL)
    p.wait(timeout=30)
EOF
}

timed() {
  python3 -c 'import subprocess, sys, time
t = time.monotonic(); subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
print(f"{time.monotonic() - t:.4f}")' "$@"
}
sed_once() {
  python3 -c 'import subprocess, sys, time
t = time.monotonic()
with open(sys.argv[2], "wb") as out:
    subprocess.run(["sed", "s/zebra/horse/g", sys.argv[1]], stdout=out, check=True)
print(f"{time.monotonic() - t:.4f}")' "$1" "$2"
}

three() { median "$("$@")" "$("$@")" "$("$@")"; }

replace_once() {
  cp "$dir/zebra.txt" "$dir/work.txt"
  dialog_once replace "$dir/work.txt"
}

echo "# dialogs end to end under Xvfb, median of 3, page cache warm"
echo "# name                                        value    reference    ratio"
# Both grep runs in the machine's UTF-8 locale, as a user's shell runs them.
cat "$dir/big.txt" >/dev/null
ref=$(LC_ALL=C.UTF-8 three timed grep -c zebra "$dir/big.txt")
value=$(three dialog_once find-case "$dir/big.txt")
report "find_absent_1gib_case_s(vs grep -c)" "$value" "$ref" 1.5
ref=$(LC_ALL=C.UTF-8 three timed grep -ci zebra "$dir/big.txt")
value=$(three dialog_once find-nocase "$dir/big.txt")
report "find_absent_1gib_nocase_s(vs grep -ci)" "$value" "$ref" 2
cat "$dir/utf8.txt" >/dev/null
ref=$(LC_ALL=C.UTF-8 three timed grep -c зебра "$dir/utf8.txt")
value=$(three dialog_once find-case "$dir/utf8.txt" зебра)
report "find_absent_1gib_utf8_case_s(vs grep -c)" "$value" "$ref" 1.5
ref=$(LC_ALL=C.UTF-8 three timed grep -ci зебра "$dir/utf8.txt")
value=$(three dialog_once find-nocase "$dir/utf8.txt" зебра)
report "find_absent_1gib_utf8_nocase_s(vs grep -ci)" "$value" "$ref" 2
cat "$dir/zebra.txt" >/dev/null
ref=$(three sed_once "$dir/zebra.txt" "$dir/sed.out")
value=$(three replace_once)
report "replace_all_1m_100mib_s(vs sed)" "$value" "$ref" 1
rm -f "$dir/sed.out" "$dir/work.txt" "$dir/work.bak" "$dir/WORK.BAK"
[ "$failures" -eq 0 ]
