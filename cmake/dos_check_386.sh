#!/bin/bash
# Fails when a linked DOS program holds an instruction newer than the 386 (cmov, bswap,
# cpuid, rdtsc, cmpxchg, xadd, a multi-byte NOP, endbr32, anything x87 or SIMD, ...),
# which the compiler could emit behind -march=i386's back through a flag or an inline
# assembly. The code is disassembled as 16-bit code; every mnemonic must be one the
# 386 knows, integer instructions only.
# Usage: dos_check_386.sh OBJDUMP PROGRAM.elf
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 OBJDUMP PROGRAM.elf" >&2
    exit 2
fi
objdump=$1
elf=$2

# The 8086 to 386 integer instruction set, as objdump names it in Intel syntax.
allowed="aaa aad aam aas adc add and arpl bound bsf bsr bt btc btr bts
call calld callw cbw cdq clc cld cli clts cmc cmp cmps cmpsb cmpsw cwd cwde
daa das dec div enter hlt idiv imul in inc ins insb insw insd int int3 into
iret iretd iretw ja jae jb jbe jc jcxz je jecxz jg jge jl jle jmp jmpd jmpw jna
jnae jnb jnbe jnc jne jng jnge jnl jnle jno jnp jns jnz jo jp jpe jpo js jz
lahf lar lds lea leave les lfs lgdt lgs lidt lldt lmsw lods lodsb lodsw lodsd
loop loopd loope looped loopew loopne loopned loopnew loopnz loopw loopz lsl lss ltr
mov movs movsb movsw movsx movzx mul neg nop not or out outs outsb outsw outsd
pop popa popad popaw popd popf popfd popfw popw push pusha pushad pushaw pushd pushf pushfd pushfw pushw
rcl rcr ret retd retf retfd retfw retw rol ror sahf sal sar sbb scas scasb scasw scasd
seta setae setb setbe setc sete setg setge setl setle setna setnae setnb setnbe setnc
setne setng setnge setnl setnle setno setnp setns setnz seto setp setpe setpo sets setz
sgdt shl shld shr shrd sidt sldt smsw stc std sti stos stosb stosw stosd str sub test
verr verw wait fwait xchg xlat xlatb xor"
# Prefixes objdump prints as words of their own before the mnemonic.
prefixes="rep repe repz repne repnz lock cs ds es fs gs ss data16 data32 addr16 addr32"

if ! listing=$("$objdump" -d -M intel -m i8086 --no-show-raw-insn "$elf"); then
    echo "$elf: objdump failed" >&2
    exit 2
fi

awk -v allowed="$allowed" -v prefixes="$prefixes" -v elf="$elf" '
BEGIN {
    n = split(allowed, list, /[ \n]+/)
    for (i = 1; i <= n; i++) ok[list[i]] = 1
    n = split(prefixes, list, / /)
    for (i = 1; i <= n; i++) prefix[list[i]] = 1
}
/^[0-9a-f]+ <.*>:$/ { function_name = $2; next }
/^ *[0-9a-f]+:\t/ {
    address = $1
    text = $0
    sub(/^ *[0-9a-f]+:\t/, "", text)
    words = split(text, word, /[ \t]+/)
    i = 1
    while (i <= words && word[i] in prefix) i++
    mnemonic = word[i]
    operands = ""
    for (j = i + 1; j <= words; j++) operands = operands word[j]
    # nop with operands is the multi-byte NOP (0F 1F) of the Pentium Pro and later.
    if (!(mnemonic in ok) || (mnemonic == "nop" && operands != "")) {
        printf "  %s %s %s\n", function_name, address, text
        bad++
    }
}
END {
    if (bad) {
        printf "%s: %d instruction(s) newer than the 386 (listed above)\n", elf, bad
        exit 1
    }
}' <<<"$listing"
