#!/bin/bash
# The assembler of the DOS programs built with near calls, found by g++ through -B as
# "as". g++ -m16 writes 32-bit code for real mode under .code16gcc, where every call
# pushes a 4-byte return address and every ret pops one: a call takes 6 bytes where a
# 16-bit near call takes 3. Under .code16 the direct and memory-indirect calls and the
# returns are 16-bit, and pushes and pops stay 32-bit, as g++ writes them with a suffix.
#
# That is sound only where no function finds anything through its return address's
# size: its stack arguments (more than -mregparm's three, variadic ones), the return
# address itself. g++ is run with -fasynchronous-unwind-tables, so each function says
# where its frame ends (the CFA: the stack pointer before the call); an operand at or
# above the return address's slot is refused, with the function and the line, before
# anything is assembled. The CFI lines are then dropped, so no unwind table is made.
# A register-indirect call is made 16-bit by naming the register's low word, and leave
# keeps its 32-bit form. A file without .code16gcc (hand-written assembler, the compile
# step's LTO objects) goes through unchanged.
#
# Each function rewritten is marked by a local symbol at its address,
# fxedit_near_call.NAME, which costs the program nothing (a symbol, no byte):
# cmake/dos_check_near_calls.sh holds the linked program to the marks, so that code which
# never came through here (an object assembled another way) fails the build rather than
# returning through a 32-bit ret.
#
# FXEDIT_DOS_AS: the assembler to run in the end (g++ -print-prog-name=as).
set -euo pipefail

real_as=${FXEDIT_DOS_AS:-as}
args=("$@")
source_index=-1
for i in "${!args[@]}"; do
    case ${args[$i]} in
    *.s) source_index=$i ;;
    esac
done
if ((source_index < 0)) || ! grep -q '^[[:space:]]*\.code16gcc' "${args[$source_index]}"; then
    exec "$real_as" "$@"
fi

source=${args[$source_index]}
rewritten=$(mktemp "${TMPDIR:-/tmp}/fxedit-near-XXXXXX.s")
trap 'rm -f "$rewritten"' EXIT

awk -v source="$source" '
# A register as .cfi lines name it, by its DWARF number or by name.
function register_named(name) {
    split("%eax %ecx %edx %ebx %esp %ebp %esi %edi", by_number, " ")
    return name ~ /^[0-7]$/ ? by_number[name + 1] : name
}
function refuse(why) {
    printf "%s:%d: near calls: %s in %s: %s\n", source, FNR, why, function_name, $0 > "/dev/stderr"
    failed = 1
}
# The CFA as a register and an offset, kept through remember/restore_state.
/^[[:space:]]*\.cfi_startproc/ { cfa_register = "%esp"; cfa_offset = 4; depth = 0; next }
/^[[:space:]]*\.cfi_def_cfa_offset/ { cfa_offset = $2 + 0; next }
/^[[:space:]]*\.cfi_def_cfa_register/ { cfa_register = register_named($2); next }
/^[[:space:]]*\.cfi_def_cfa[[:space:]]/ {
    split($0, parts, /[[:space:],]+/)
    cfa_register = register_named(parts[3]); cfa_offset = parts[4] + 0; next
}
/^[[:space:]]*\.cfi_remember_state/ {
    saved_register[depth] = cfa_register; saved_offset[depth] = cfa_offset; ++depth; next
}
/^[[:space:]]*\.cfi_restore_state/ {
    --depth; cfa_register = saved_register[depth]; cfa_offset = saved_offset[depth]; next
}
/^[[:space:]]*\.cfi_/ { next }
/^[[:space:]]*\.code16gcc/ { sub(/\.code16gcc/, ".code16"); print; next }
/^[[:space:]]*\.type[[:space:]]/ && /@function/ {
    name = $2; sub(/,$/, "", name); functions[++function_count] = name
}
/^[^[:space:].][^:]*:/ { function_name = $0; sub(/:.*/, "", function_name) }
/^\t[a-z]/ {
    # Every operand on the CFA register at or above the return address slot.
    line = $0
    while (match(line, /-?[0-9]*\(%e[a-z][a-z][,)]/)) {
        operand = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH)
        register = operand; sub(/^[^(]*\(/, "", register); sub(/[,)]$/, "", register)
        offset = operand; sub(/\(.*/, "", offset); offset += 0
        if (register == cfa_register && offset >= cfa_offset - 4) {
            refuse("an operand in the caller'"'"'s frame or the return address")
        }
    }
    if ($1 == "ret" && NF > 1) { refuse("a return that pops arguments") }
    if ($1 == "call" && $2 ~ /^\*%e[a-z][a-z]$/) { sub(/\*%e/, "*%") }
    if ($1 == "leave") { sub(/leave/, "leavel") }
}
{ print }
END {
    for (i = 1; i <= function_count; i++) print "\t.set\tfxedit_near_call." functions[i] ", " functions[i]
    exit failed
}
' "$source" > "$rewritten"

args[$source_index]=$rewritten
"$real_as" "${args[@]}"
