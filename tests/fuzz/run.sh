#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build directory of their own and fuzzes
# each for a while from its seed corpus in the repository.
#
#   tests/fuzz/run.sh [SECONDS [TARGET...]]
#
# SECONDS per target (default 20); TARGET: editor, key_script, options (default all).
# The inputs a run finds, the logs and any failing input go to a scratch directory
# (FXEDIT_FUZZ_OUT, default a new one under /tmp), never into tests/fuzz/corpus. A run
# that fails keeps it and names it; one that passes removes it, unless FXEDIT_FUZZ_OUT
# named it. CXX (default clang++) and
# FXEDIT_FUZZ_BUILD (default build/fuzz) choose the compiler and the build directory.
# Exit status: 0 when no target failed, 1 otherwise (each failure's input is named).
set -euo pipefail

seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(editor key_script options)
case $seconds in
'' | *[!0-9]*) echo "usage: $0 [SECONDS [TARGET...]]" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FXEDIT_FUZZ_BUILD:-$root/build/fuzz}
if [ -n "${FXEDIT_FUZZ_OUT:-}" ]; then
  out=$FXEDIT_FUZZ_OUT
  mkdir -p "$out"
else
  out=$(mktemp -d "${TMPDIR:-/tmp}/fxedit-fuzz.XXXXXX")
  # Kept while the run has not passed: a failed build or target leaves it to read.
  trap '[ "${passed:-}" != yes ] || rm -rf "$out"' EXIT
fi

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="${CXX:-clang++}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFXEDIT_WERROR=ON -DFXEDIT_TESTS=ON -DFXEDIT_BENCHMARKS=OFF \
  -DFXEDIT_DOS=OFF -DFXEDIT_SANITIZE=OFF >"$out/configure.log" ||
  { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

failed=()
for target in "${targets[@]}"; do
  mkdir -p "$out/$target/corpus" "$out/$target/found"
  options=(-max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$out/$target/found/")
  [ ! -f "$root/tests/fuzz/$target.dict" ] || options+=(-dict="$root/tests/fuzz/$target.dict")
  echo "== $target: $seconds s, log in $out/$target/log"
  if "$build/tests/fuzz/${target}_fuzz" "${options[@]}" "$out/$target/corpus" \
    "$root/tests/fuzz/corpus/$target" >"$out/$target/log" 2>&1; then
    grep -E '^(Done|stat::(number_of_executed_units|new_units_added))' "$out/$target/log" || true
    grep -E 'cov: ' "$out/$target/log" | tail -n 1 || true
  else
    failed+=("$target")
    grep -E 'check failed|^message:|ERROR: |runtime error|SUMMARY' "$out/$target/log" | head -n 8 || true
    ls "$out/$target/found/"* 2>/dev/null | sed 's/^/input: /' || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "scratch (kept): $out"
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
passed=yes
[ -n "${FXEDIT_FUZZ_OUT:-}" ] && echo "scratch: $out"
true
