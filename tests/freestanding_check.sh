#!/bin/bash
# Builds every core source the way the DOS executables are built (real mode,
# freestanding, no library) and checks what the objects need from outside:
#   - no header in angle brackets but <stdint.h>, <stddef.h> and <stdarg.h>, in the
#     sources and in every header of the project they include;
#   - no undefined symbol but the platform seams port_read, port_write, stdout_write;
#   - no static constructors (.init_array, .ctors, .preinit_array sections);
#   - no floating point: under -mgeneral-regs-only the compiler has no floating-point
#     register, so any floating-point operation becomes a call of a soft-float helper
#     (__adddf3, __floatsisf, ...), which shows up as an undefined symbol.
# Usage: freestanding_check.sh SOURCE_DIR WORK_DIR SOURCE... (paths relative to
# SOURCE_DIR); the compiler is $CXX, g++ when unset.
set -u

if [ $# -lt 3 ]; then
    echo "usage: $0 SOURCE_DIR WORK_DIR SOURCE..." >&2
    exit 2
fi
source_dir=$1
work_dir=$2
shift 2
cxx=${CXX:-g++}
include_dir="$source_dir/src"
allowed_headers=" stdint.h stddef.h stdarg.h "
allowed_symbols=" port_read port_write stdout_write "

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$work_dir"
mkdir -p "$work_dir" || exit 2

compiler_include=$("$cxx" -print-file-name=include)
# -fno-pie: a flat .COM has no loader to fill a global offset table, and a compiler
# that builds position-independent code by default would reference one.
flags=(-m16 -std=c++17 -ffreestanding -fno-exceptions -fno-rtti -nostdlib -nostdinc
       -isystem "$compiler_include" -mgeneral-regs-only -fno-asynchronous-unwind-tables
       -fno-pie -Os -Wall -Wextra -Werror -I "$include_dir")

# A quoted include names a file under src/ (or, failing that, beside the includer).
resolve_include() {
    local from=$1 name=$2
    if [ -f "$include_dir/$name" ]; then
        echo "$include_dir/$name"
    elif [ -f "$(dirname "$from")/$name" ]; then
        echo "$(dirname "$from")/$name"
    fi
}

# Checks the angle-bracket includes of a file and of the project headers it pulls in.
declare -A scanned
check_includes() {
    local file=$1 origin=$2 line name header
    [ -n "${scanned[$file]:-}" ] && return
    scanned[$file]=1
    while IFS= read -r line; do
        name=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]*)>.*/\1/' <<<"$line")
        if [[ $allowed_headers != *" $name "* ]]; then
            fail "${file#"$source_dir"/} (included by $origin) includes <$name>"
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$file")
    while IFS= read -r name; do
        header=$(resolve_include "$file" "$name")
        if [ -z "$header" ]; then
            fail "${file#"$source_dir"/} includes \"$name\", which is not under src/"
        else
            check_includes "$header" "$origin"
        fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/p' "$file")
}

objects=()
declare -A source_of
float_helpers=0
for source in "$@"; do
    if [ ! -f "$source_dir/$source" ]; then
        fail "$source does not exist"
        continue
    fi
    check_includes "$source_dir/$source" "$source"
    object="$work_dir/$(tr / _ <<<"${source%.*}").o"
    if ! "$cxx" "${flags[@]}" -c "$source_dir/$source" -o "$object" 2>"$object.log"; then
        fail "$source does not compile freestanding for real mode:"
        sed 's/^/    /' "$object.log"
        continue
    fi
    objects+=("$object")
    source_of[$object]=$source
done

if [ ${#objects[@]} -gt 0 ]; then
    # Static constructors and their like, object by object.
    for object in "${objects[@]}"; do
        sections=$(objdump -h "$object" | awk '$2 ~ /^\.(init_array|ctors|preinit_array)/ {print $2}')
        if [ -n "$sections" ]; then
            fail "${source_of[$object]} has static initialisation: $(tr '\n' ' ' <<<"$sections")"
        fi
    done

    # The objects together: whatever one defines another may use; the rest must be
    # the platform seams.
    if ld -m elf_i386 -r -o "$work_dir/core.o" "${objects[@]}" 2>"$work_dir/ld.log"; then
        while read -r symbol; do
            name=$(c++filt "$symbol")
            name=${name%%(*}
            if [[ $allowed_symbols != *" $name "* ]]; then
                users=$(for object in "${objects[@]}"; do
                    nm -u "$object" | awk -v s="$symbol" '$2 == s {exit 1}' ||
                        echo "${source_of[$object]}"
                done | tr '\n' ' ')
                what="undefined symbol"
                if [[ $symbol =~ ^__(add|sub|mul|div|neg|cmp|eq|ne|lt|le|gt|ge|unord|float|fix|extend|trunc|pow)[a-z0-9]*[sdxt]f[0-9]*$ ]]; then
                    what="floating point: soft-float helper"
                    float_helpers=$((float_helpers + 1))
                fi
                fail "$what $(c++filt "$symbol"), needed by: $users"
            fi
        done < <(nm -u "$work_dir/core.o" | awk '{print $2}')
        seams=$(nm -u "$work_dir/core.o" | awk '{print $2}' | c++filt | sed 's/(.*//' | tr '\n' ' ')
    else
        fail "the objects do not link together:"
        sed 's/^/    /' "$work_dir/ld.log"
        seams="(not linked)"
    fi
fi

echo "freestanding check of ${#objects[@]} of $# core sources with $cxx:"
echo "  compiled -m16 -ffreestanding -nostdinc -mgeneral-regs-only -fno-pie -Os -Werror"
echo "  angle-bracket headers allowed:${allowed_headers% }; checked in ${#scanned[@]} files"
echo "  static constructor sections: none allowed"
echo "  undefined symbols left: ${seams:-none}(allowed:${allowed_symbols% })"
echo "  soft-float helpers (floating point) among them: $float_helpers"
if [ $failures -gt 0 ]; then
    echo "freestanding check FAILED: $failures problem(s), listed above"
    exit 1
fi
echo "freestanding check passed"
