#!/usr/bin/env bash
# The developer's guide's table of figures, made anew: builds the benchmarks in a Release
# build of their own (build/bench, or the directory given), runs the three of them and
# prints the table's rows in Markdown, to paste over the old ones.
# Usage: bash bench/figures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFXEDIT_TESTS=OFF -DFXEDIT_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j 4 >/dev/null

core=$("$build/bench/core_bench" --benchmark_min_time=0.5)
term=$("$build/bench/term_bench")
if [ -x "$build/bench/fxpc/fxpc_bench" ]; then
    pc=$("$build/bench/fxpc/fxpc_bench")
else
    pc=""
    echo "fxpc_bench is not built here (it needs Unicorn): its rows are left out" >&2
fi

# A Google Benchmark row's CPU time in microseconds, and one of its counters.
cpu_us() {
    awk -v name="$1" '$1 == name {
        t = $4; unit = $5
        if (unit == "ns") t /= 1000; else if (unit == "ms") t *= 1000
        printf "%.1f", t
    }' <<<"$core"
}
counter() {
    awk -v name="$2" -v key="$3" '$1 ~ "^" name {
        for (i = 1; i <= NF; i++) if (split($i, kv, "=") == 2 && kv[1] == key) print kv[2]
    }' <<<"$1"
}
# writes+reads of one stage of BM_StageTransfers.
stage() {
    echo "$(counter "$core" "BM_StageTransfers/$1" writes)+$(counter "$core" "BM_StageTransfers/$1" reads)"
}
# fxpc_bench's figure for the row that starts with the text given.
pc_figure() {
    awk -v row="$1" 'index($0, row) == 1 {
        n = split(substr($0, length(row) + 1), f, " ")
        for (i = 1; i <= n; i++) if (f[i] ~ /^[0-9]+$/) { print f[i]; exit }
    }' <<<"$pc" | sed -E ':a; s/^([0-9]+)([0-9]{3})/\1,\2/; ta'
}

# A number with thousands separators: 10240 -> 10,240.
commas() {
    sed -E ':a; s/^([0-9]+)([0-9]{3})/\1,\2/; ta' <<<"$1"
}
# fxpc_bench's size row of a program with its byte budget: "7,710 (budget 8,192)".
pc_size() {
    local size budget
    read -r size budget < <(awk -v row="$1" 'index($0, row) == 1 {
        for (i = 1; i < NF; i++) if ($i == "budget") { print $2, $(i + 1) + 0; exit }
    }' <<<"$pc")
    echo "$(commas "$size") (budget $(commas "$budget"))"
}
# The compiler that built the programs, as fxpc_bench names it beside their sizes.
pc_compiler() {
    sed -nE 's/^FXEDIT\.COM +[0-9]+ bytes \(([^)]*)\).*/\1/p' <<<"$pc"
}

echo "| what | figure |"
echo "|---|---|"
echo "| one editor pass (98 port writes, label redraw) on the simulated chip | about $(cpu_us BM_EditorPass) µs |"
echo "| a whole run, detection to the closing lines, no key | about $(cpu_us BM_WholeRun) µs |"
echo "| port transfers: detect / silence / load / pass / store / enable / sends | $(stage detect) / $(stage silence) / $(stage load) / $(stage editor_pass) / $(stage store) / $(stage enable) / $(stage apply_sends) (writes+reads) |"
echo "| terminal bytes: Down / + / Enter \"1f\" Enter | $(counter "$term" BM_DownKey bytes) / $(counter "$term" BM_PlusKey bytes) / $(counter "$term" BM_EnterValue bytes) |"
if [ -n "$pc" ]; then
    while IFS='|' read -r what rows; do
        figures=""
        IFS=';' read -ra names <<<"$rows"
        for name in "${names[@]}"; do
            figures+="${figures:+ / }$(pc_figure "$name")"
        done
        echo "| $what | $figures |"
    done <<'ROWS'
`FXEDIT.COM` instructions, key wait to key wait: Down / + / Enter's pass / `]` / `c`|Down;+ (;  Enter (the value taken;] (;c (
`FXEDIT.COM` instructions, key wait to key wait: Tab / F1 (the key panel drawn) / the key that closes it / Home / End / PgUp / PgDn|Tab (the start values;F1 (the key panel drawn);Down (the panel closed;Home;End;PgUp;PgDn
`FXEDIT.COM` instructions: start to the first key wait / Esc to the exit|start to the first key wait;Esc to the exit
`FXEDIT.COM` instructions, a whole run of the bench's key script|the whole run
ROWS
    echo "| \`FXEDIT.COM\` / \`FXSET.COM\` size, bytes, built by $(pc_compiler) | $(pc_size FXEDIT.COM) / $(pc_size FXSET.COM) |"
fi
