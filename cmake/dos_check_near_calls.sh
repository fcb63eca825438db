#!/bin/bash
# Fails when a DOS program built with near calls (cmake/dos_near_calls.sh) is not what
# that build means it to be: every call and return 16-bit, every function made by the
# near-call assembler. The linked program is read, not its sources:
#   - no 32-bit near call or return: an operand-size prefix (66h) on a direct call (E8h),
#     a return (C3h, C2h) or an indirect call (FFh /2), which would push or pop the 4-byte
#     return address that a 16-bit caller or callee does not;
#   - every function symbol has a mark at its address, the local symbol
#     fxedit_near_call.NAME that the near-call assembler gives each function it rewrote:
#     an object that it passed through unchanged (no .code16gcc, or assembled another
#     way) shows by its functions.
# Hand-written assembler (start.S, a test's interrupt handler) defines labels, not
# function symbols, and calls with 16-bit calls of its own.
# Usage: dos_check_near_calls.sh OBJDUMP PROGRAM.elf
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 OBJDUMP PROGRAM.elf" >&2
    exit 2
fi
objdump=$1
elf=$2

if ! listing=$("$objdump" -d -M intel -m i8086 "$elf") || ! symbols=$("$objdump" -t "$elf"); then
    echo "$elf: objdump failed" >&2
    exit 2
fi

awk -v elf="$elf" -v symbols="$symbols" '
function hex_value(text,    i, value) {
    value = 0
    for (i = 1; i <= length(text); i++) value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
    return value
}
BEGIN {
    n = split(symbols, lines, "\n")
    for (i = 1; i <= n; i++) {
        fields = split(lines[i], f, /[ \t]+/)
        if (f[fields] ~ /^fxedit_near_call\./) made[f[1]] = 1
    }
    for (i = 1; i <= n; i++) {
        # 00000b48 l     F .text  0000007e name
        fields = split(lines[i], f, /[ \t]+/)
        if (lines[i] ~ / F \.text/ && f[fields] !~ /^fxedit_near_call\./ && !(f[1] in made)) {
            printf "  %s %s: not made by the near-call assembler\n", f[1], f[fields]
            bad++
        }
    }
}
/^[0-9a-f]+ <.*>:$/ { function_name = $2; next }
/^ *[0-9a-f]+:\t/ {
    split($0, field, "\t")
    words = split(field[2], byte, " ")
    wide = 0
    i = 1
    # Segment, address-size, repeat and lock prefixes, and the operand size.
    while (i <= words && byte[i] ~ /^(26|2e|36|3e|64|65|66|67|f0|f2|f3)$/) {
        if (byte[i] == "66") wide = 1
        i++
    }
    opcode = byte[i]
    reg = -1
    if (opcode == "ff" && i < words) {
        reg = int(hex_value(byte[i + 1]) / 8) % 8
    }
    if (wide && (opcode == "e8" || opcode == "c3" || opcode == "c2" || (opcode == "ff" && reg == 2))) {
        printf "  %s %s %s: a 32-bit near call or return\n", function_name, $1, field[3]
        bad++
    }
}
END {
    if (bad) {
        printf "%s: %d fault(s) of the near-call build (listed above)\n", elf, bad
        exit 1
    }
}' <<<"$listing"
