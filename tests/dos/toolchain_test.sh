#!/bin/bash
# The DOS toolchain's refusals, each case a table row:
#   - the 386 scan refuses every instruction a later CPU added (and x87, SIMD), and
#     passes the 386 instructions the compiler does use;
#   - the link refuses static constructors, libgcc helpers (none is linked), any
#     section the linker script does not place and a .bss that leaves the stack less
#     than its reserve, and links a plain program;
#   - the near-call assembler refuses every function that finds something through the
#     return address's size (stack arguments, variadic ones, the return address), and
#     makes the calls and returns of the rest 16-bit;
#   - the check of a linked near-call program refuses a 32-bit call or return left in it
#     and code that did not come through the near-call assembler, and passes a program
#     that did;
#   - the near-call programs take at most three register arguments a function at source:
#     built once in a configure of their own without constant propagation or dropped
#     parameters (-fno-ipa-cp -fno-ipa-sra), which would otherwise let a clone of a
#     function with more take them, they still link.
# Usage: toolchain_test.sh CMAKE GENERATOR CXX OBJDUMP LD SOURCE_ROOT WORK_DIR --
#        DOS_CXX_FLAGS... -- NEAR_CALLS_CXX_FLAGS...
set -u

usage="usage: $0 CMAKE GENERATOR CXX OBJDUMP LD SOURCE_ROOT WORK_DIR -- DOS_CXX_FLAGS... -- NEAR_CALLS_CXX_FLAGS..."
if [ $# -lt 8 ] || [ "$8" != "--" ]; then
    echo "$usage" >&2
    exit 2
fi
cmake=$1 generator=$2 cxx=$3 objdump=$4 ld=$5 root=$6 work=$7
shift 8
flags=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    flags+=("$1")
    shift
done
if [ $# -eq 0 ]; then
    echo "$usage" >&2
    exit 2
fi
shift
near_flags=("$@")
scan=$root/cmake/dos_check_386.sh
near_check=$root/cmake/dos_check_near_calls.sh
script=$root/src/platform/dos/com.ld

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
rm -rf "$work"
mkdir -p "$work" || exit 2

# verdict|instruction (AT&T, in the compiler's 16-bit mode)|what it is
scan_cases=(
    "refused|cmovne %ebx, %eax|cmov, Pentium Pro"
    "refused|bswap %eax|bswap, 486"
    "refused|cmpxchg %ebx, (%esi)|cmpxchg, 486"
    "refused|xadd %eax, (%esi)|xadd, 486"
    "refused|cpuid|cpuid, late 486"
    "refused|rdtsc|rdtsc, Pentium"
    "refused|nopw 0(%eax,%eax,1)|multi-byte NOP, Pentium Pro"
    "refused|endbr32|endbr32, control-flow protection"
    "refused|ud2|ud2, Pentium Pro"
    "refused|invlpg (%eax)|invlpg, 486"
    "refused|fld1|x87"
    "refused|pxor %xmm0, %xmm0|SSE2"
    "passed|movzwl %sp, %esp|movzx, 386"
    "passed|shldl \$4, %eax, %edx|shld, 386"
    "passed|btl \$3, %eax|bt, 386"
    "passed|setne %al|setcc, 386"
    "passed|imull \$80, %eax, %edx|imul with an immediate, 186"
    "passed|pushl \$0x1234|push of an immediate, 186"
    "passed|rep stosb|string instruction with a prefix"
    "passed|movw %dx, %fs:(%eax,%eax)|segment override, scaled index"
    "passed|nop|one-byte NOP"
)
for row in "${scan_cases[@]}"; do
    IFS='|' read -r verdict instruction what <<<"$row"
    name=$(tr -c 'a-z0-9' _ <<<"$what")
    printf '.code16gcc\n.text\n.globl f\nf:\n\t%s\n\tretl\n' "$instruction" >"$work/$name.s"
    if ! "$cxx" -m16 -c "$work/$name.s" -o "$work/$name.o" 2>"$work/$name.log"; then
        fail "scan case '$instruction' does not assemble: $(cat "$work/$name.log")"
        continue
    fi
    bash "$scan" "$objdump" "$work/$name.o" >"$work/$name.out" 2>&1
    status=$?
    if [ "$verdict" = refused ] && [ $status -ne 1 ]; then
        fail "the 386 scan passed $instruction ($what); status $status"
    elif [ "$verdict" = passed ] && [ $status -ne 0 ]; then
        fail "the 386 scan refused $instruction ($what): $(cat "$work/$name.out")"
    fi
done

# verdict|C++ source|what the link must say when it refuses
link_cases=(
    "linked|int main() { return 0; }|"
    "refused|volatile int source = 3; int copy = source; int main() { return copy; }|static constructors"
    "refused|unsigned long long n = 1000; int main() { return static_cast<int>(n / 3 + n % 7); }|__udivdi3"
    "refused|__attribute__((section(\".fardata\"))) int far_value = 1; int main() { return far_value; }|orphan section"
    "linked|char table[0xE000]; int main() { return table[7]; }|"
    "refused|char table[0xF000]; int main() { return table[7]; }|less than 4 KiB of stack"
)
case_number=0
for row in "${link_cases[@]}"; do
    IFS='|' read -r verdict source expected <<<"$row"
    case_number=$((case_number + 1))
    base=$work/link$case_number
    printf '%s\n' "$source" >"$base.cpp"
    if ! "$cxx" "${flags[@]}" -c "$base.cpp" -o "$base.o" 2>"$base.log" ||
        ! "$cxx" -m16 -c "$root/src/platform/dos/start.S" -o "$base.start.o" 2>>"$base.log"; then
        fail "link case $case_number does not compile: $(cat "$base.log")"
        continue
    fi
    "$ld" -m elf_i386 -nostdlib --gc-sections --orphan-handling=error --no-warn-rwx-segments \
        --fatal-warnings -T "$script" -o "$base.elf" "$base.start.o" "$base.o" >"$base.out" 2>&1
    status=$?
    if [ "$verdict" = linked ] && [ $status -ne 0 ]; then
        fail "link case $case_number ($source) did not link: $(cat "$base.out")"
    elif [ "$verdict" = refused ] && [ $status -eq 0 ]; then
        fail "link case $case_number ($source) linked; it must fail with '$expected'"
    elif [ "$verdict" = refused ] && ! grep -q -- "$expected" "$base.out"; then
        fail "link case $case_number ($source) failed without '$expected': $(cat "$base.out")"
    fi
done

# verdict|C++ source (a function of its own, not inlined into a caller)
near_cases=(
    "assembled|int g(int, int, int); int f(int (*h)(int)) { return h(1) + g(1, 2, 3); }"
    "assembled|int g(char *); int f(int n) { return g(static_cast<char *>(__builtin_alloca(n))); }"
    "refused|int f(int a, int b, int c, int d) { return a + b + c + d; }"
    "refused|int g(char *); int f(int a, int b, int c, int n) { return g(static_cast<char *>(__builtin_alloca(n))) + a + b + c; }"
    "refused|int f(int n, ...) { __builtin_va_list a; __builtin_va_start(a, n); int v = __builtin_va_arg(a, int); __builtin_va_end(a); return v; }"
    "refused|struct S { int a, b, c, d; }; int f(S s) { return s.d; }"
    "refused|void *f() { return __builtin_return_address(0); }"
)
case_number=0
for row in "${near_cases[@]}"; do
    IFS='|' read -r verdict source <<<"$row"
    case_number=$((case_number + 1))
    base=$work/near$case_number
    printf '%s\n' "$source" >"$base.cpp"
    "$cxx" "${near_flags[@]}" -Wno-unused-parameter -c "$base.cpp" -o "$base.o" >"$base.log" 2>&1
    status=$?
    if [ "$verdict" = refused ]; then
        if [ $status -eq 0 ] || ! grep -q "near calls: .* in _Z1f" "$base.log"; then
            fail "near-call case $case_number ($source) was not refused: $(cat "$base.log")"
        fi
    elif [ $status -ne 0 ]; then
        fail "near-call case $case_number ($source) was refused: $(cat "$base.log")"
    elif "$objdump" -d -m i8086 "$base.o" | grep -qE 'calll|retl|\.eh_frame' ||
        "$objdump" -h "$base.o" | grep -q eh_frame; then
        fail "near-call case $case_number ($source) kept a 32-bit call or return, or unwind data"
    fi
done

# verdict|how the program's object is made|its source|what the check must say
#   near: C++ through the near-call assembler; plain: C++ with the 32-bit calls; as: the
#   assembler source as it stands, not through the near-call assembler.
image_cases=(
    "passed|near|int g(int); int main() { return g(2); } int g(int n) { return n * 3; }|"
    "refused|near|void f() { __asm__ volatile(\"calll _Z1fv\"); } int main() { f(); return 0; }|a 32-bit near call or return"
    "refused|near|int main() { __asm__ volatile(\"retl\"); return 0; }|a 32-bit near call or return"
    "refused|plain|int g(int); int main() { return g(2); } int g(int n) { return n * 3; }|a 32-bit near call or return"
    "refused|as|.code16\n.text\n.globl main\n.type main, @function\nmain:\n\txorw %ax, %ax\n\tret|not made by the near-call assembler"
)
case_number=0
for row in "${image_cases[@]}"; do
    IFS='|' read -r verdict kind source expected <<<"$row"
    case_number=$((case_number + 1))
    base=$work/image$case_number
    : >"$base.log"
    case $kind in
    near | plain)
        printf '%s\n' "$source" >"$base.cpp"
        if [ "$kind" = near ]; then compile_flags=("${near_flags[@]}"); else compile_flags=("${flags[@]}"); fi
        "$cxx" "${compile_flags[@]}" -fno-inline -c "$base.cpp" -o "$base.o" >>"$base.log" 2>&1
        ;;
    as)
        printf '%b\n' "$source" >"$base.s"
        "$cxx" -m16 -c "$base.s" -o "$base.o" >>"$base.log" 2>&1
        ;;
    esac
    status=$?
    if [ $status -ne 0 ] ||
        ! "$cxx" -m16 -DFXEDIT_NEAR_CALLS -c "$root/src/platform/dos/start.S" -o "$base.start.o" >>"$base.log" 2>&1 ||
        ! "$ld" -m elf_i386 -nostdlib --gc-sections --orphan-handling=error \
            --no-warn-rwx-segments -T "$script" -o "$base.elf" "$base.start.o" "$base.o" \
            >>"$base.log" 2>&1; then
        fail "image case $case_number ($source) does not build: $(cat "$base.log")"
        continue
    fi
    bash "$near_check" "$objdump" "$base.elf" >"$base.out" 2>&1
    status=$?
    if [ "$verdict" = passed ] && [ $status -ne 0 ]; then
        fail "the near-call check refused image case $case_number ($source): $(cat "$base.out")"
    elif [ "$verdict" = refused ] && [ $status -ne 1 ]; then
        fail "the near-call check passed image case $case_number ($source); status $status"
    elif [ "$verdict" = refused ] && ! grep -q -- "$expected" "$base.out"; then
        fail "image case $case_number ($source) was refused without '$expected': $(cat "$base.out")"
    fi
done

# The near-call programs, each function with its arguments as the source gives them.
at_source=(-fno-ipa-cp -fno-ipa-sra)
at_source_list=$(IFS=';' && echo "${at_source[*]}")
near_programs=(FXEDIT FXSIM FXSET)
extra=()
targets=()
for program in "${near_programs[@]}"; do
    extra+=("-DFXEDIT_DOS_EXTRA_FLAGS_$program=$at_source_list")
    targets+=("$(tr 'A-Z' 'a-z' <<<"$program")_com")
done
if ! "$cmake" -S "$root" -B "$work/at_source" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
    -DFXEDIT_DOS=ON -DFXEDIT_WERROR=ON -DFXEDIT_TESTS=OFF -DFXEDIT_BENCHMARKS=OFF \
    "${extra[@]}" >"$work/at_source.log" 2>&1; then
    fail "the configure with ${at_source[*]} failed: $(tail -20 "$work/at_source.log")"
elif grep -q -- "left out" "$work/at_source.log"; then
    fail "the compiler refused a flag of ${at_source[*]}: $(grep -- "left out" "$work/at_source.log")"
elif ! "$cmake" --build "$work/at_source" --target "${targets[@]}" >>"$work/at_source.log" 2>&1; then
    fail "the near-call programs built with ${at_source[*]} did not link:" \
        "$(grep -E 'near calls:|Error' "$work/at_source.log" | head -20)"
fi

if [ $failures -gt 0 ]; then
    echo "DOS toolchain test FAILED: $failures problem(s)"
    exit 1
fi
echo "DOS toolchain test passed: ${#scan_cases[@]} scan cases, ${#link_cases[@]} link cases," \
    "${#near_cases[@]} near-call cases, ${#image_cases[@]} near-call image cases," \
    "${near_programs[*]} built with ${at_source[*]}"
