#!/bin/bash
# Checks that the core's includes point down its layers only:
#   shell (the driver) -> editor -> fx, voices -> console, chip
# A core file may include headers of its own folder and of the layers below it, never
# one of a layer above or beside it, nor any platform, simulator or test header.
# Usage: include_layers_check.sh SOURCE_DIR
#        include_layers_check.sh --planted SOURCE_DIR WORK_DIR
# The second form copies the core into WORK_DIR, plants an upward include in a chip
# source and passes only when the check refuses that copy, naming the include.
set -u

declare -A below=(
    [shell]="editor fx voices console chip"
    [editor]="fx voices console chip"
    [fx]="console chip"
    [voices]="console chip"
    [console]=""
    [chip]=""
)

check() {
    local src=$1 failures=0 file layer name target allowed
    for layer in "${!below[@]}"; do
        [ -d "$src/$layer" ] || { echo "FAIL: core folder src/$layer is missing"; failures=$((failures + 1)); continue; }
        allowed=" $layer ${below[$layer]} "
        while IFS= read -r file; do
            while IFS= read -r name; do
                target=${name%%/*}
                if [ "$target" = "$name" ]; then
                    target=$layer # beside the includer
                fi
                if [[ $allowed != *" $target "* ]]; then
                    echo "FAIL: ${file#"$src"/} includes \"$name\";" \
                        "$layer may include only:"$allowed
                    failures=$((failures + 1))
                fi
            done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/p' "$file")
        done < <(find "$src/$layer" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
    done
    return $((failures > 0))
}

if [ "${1:-}" = "--planted" ]; then
    [ $# -eq 3 ] || { echo "usage: $0 --planted SOURCE_DIR WORK_DIR" >&2; exit 2; }
    work=$3/src
    rm -rf "$3" && mkdir -p "$work" || exit 2
    for layer in "${!below[@]}"; do
        cp -r "$2/src/$layer" "$work/"
    done
    sed -i '1i #include "editor/editor.h"' "$work/chip/emu_registers.cpp"
    if output=$(check "$work"); then
        echo "FAIL: an include of editor/editor.h from chip/ was not refused"
        exit 1
    fi
    echo "$output"
    if ! grep -q 'chip/emu_registers.cpp includes "editor/editor.h"' <<<"$output"; then
        echo "FAIL: the refusal does not name the planted include"
        exit 1
    fi
    echo "include layers check refuses the planted upward include"
    exit 0
fi

[ $# -eq 1 ] || { echo "usage: $0 SOURCE_DIR" >&2; exit 2; }
if ! check "$1/src"; then
    echo "include layers check FAILED"
    exit 1
fi
echo "include layers check passed: shell -> editor -> fx, voices -> console, chip"
