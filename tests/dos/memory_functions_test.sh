#!/bin/bash
# Runs MEMTEST.COM in DOSBox (headless) and checks that every case of its table held:
# standard output must be one '.' per case and CR LF, no 'F'.
# Usage: memory_functions_test.sh DOSBOX MEMTEST.COM WORK_DIR; DOSBOX empty when it is
# not installed, which skips the test (status 77).
set -u

if [ $# -ne 3 ]; then
    echo "usage: $0 DOSBOX MEMTEST.COM WORK_DIR" >&2
    exit 2
fi
dosbox=$1 program=$2 work=$3
if [ -z "$dosbox" ] || [ ! -x "$dosbox" ]; then
    echo "SKIPPED: dosbox is not installed (.ci/run installs it)"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work/c" || exit 2
cp "$program" "$work/c/MEMTEST.COM" || exit 2
cat >"$work/dosbox.conf" <<'CONF'
[dosbox]
machine=svga_s3
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
CONF

HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 "$dosbox" \
    -conf "$work/dosbox.conf" -c "mount c $work/c" -c "c:" -c "MEMTEST.COM > OUT.TXT" \
    -c exit >"$work/dosbox.log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    echo "FAIL: dosbox ended with status $status (124: it did not finish); see $work/dosbox.log"
    exit 1
fi
if [ ! -f "$work/c/OUT.TXT" ]; then
    echo "FAIL: MEMTEST.COM left no output"
    exit 1
fi
output=$(od -An -c "$work/c/OUT.TXT" | tr -d ' \n')
if ! grep -qE '^\.+\\r\\n$' <<<"$output"; then
    echo "FAIL: a memory function case did not hold; MEMTEST.COM wrote (cases in table order):"
    echo "  $output"
    exit 1
fi
echo "memory functions: every case held in DOSBox ($output)"
