#!/bin/bash
# A program's own flags that the compiler refuses are left out at configure, one line
# each, and the program still builds: a fresh configure with FXSET.COM's flags given
# one flag of each kind the compiler lacks (an optimisation, a parameter, a CPU to tune
# for), warnings as errors, then FXSET.COM alone built. The configure names each planted
# flag once, the build succeeds, and FXSET.COM is byte for byte the build's own, so that
# the flags the compiler takes were all kept.
# Usage: flag_probe_test.sh CMAKE GENERATOR CXX SOURCE_ROOT WORK_DIR FXSET_COM
set -u

if [ $# -ne 6 ]; then
    echo "usage: $0 CMAKE GENERATOR CXX SOURCE_ROOT WORK_DIR FXSET_COM" >&2
    exit 2
fi
cmake=$1 generator=$2 cxx=$3 root=$4 work=$5 reference=$6

planted=(-fno-planted-pass --param=planted-param=3 -mtune=planted-cpu)
rm -rf "$work"
mkdir -p "$work" || exit 2

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

planted_list=$(IFS=';' && echo "${planted[*]}")
if ! "$cmake" -S "$root" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
    -DFXEDIT_DOS=ON -DFXEDIT_WERROR=ON -DFXEDIT_TESTS=OFF -DFXEDIT_BENCHMARKS=OFF \
    "-DFXEDIT_DOS_EXTRA_FLAGS_FXSET=$planted_list" >"$work/configure.log" 2>&1; then
    echo "FAIL: the configure failed: $(tail -20 "$work/configure.log")"
    exit 1
fi
for flag in "${planted[@]}"; do
    lines=$(grep -cF -- "FXSET.COM: $flag left out" "$work/configure.log")
    if [ "$lines" -ne 1 ]; then
        fail "the configure named $flag $lines times, not once"
    fi
done

if ! "$cmake" --build "$work/build" --target fxset_com >"$work/build.log" 2>&1; then
    fail "FXSET.COM did not build: $(tail -20 "$work/build.log")"
elif ! cmp -s "$work/build/FXSET.COM" "$reference"; then
    fail "FXSET.COM differs from the build's own ($(stat -c %s "$work/build/FXSET.COM")" \
        "bytes, the build's $(stat -c %s "$reference")): a flag the compiler takes was lost"
fi

if [ $failures -gt 0 ]; then
    echo "DOS flag probe test FAILED: $failures problem(s); see $work"
    exit 1
fi
echo "DOS flag probe test passed: ${#planted[@]} planted flags left out, FXSET.COM built as the build's"
