#!/bin/bash
# Checks that the core's includes point down its layers only:
#   shell (the driver) -> editor -> fx, voices -> console, chip
# A core file may include headers of its own folder and of the layers below it, never
# one of a layer above or beside it, nor any platform, simulator or test header.
# The port I/O seam, chip/port_io.h, is seen only by chip access, the simulated chip
# and the real ports' implementation of it; everything else reaches the chip through
# chip access. What a file sees is what it includes and, in turn, what those headers
# include, so a chip header that passed the seam on would be refused in its users.
# Beside the core: src/platform/ holds the platforms (dos, linux, fxsim), each of which
# may include the core, sim, text and the libraries of src/shared/, never another
# platform; src/shared/ holds the libraries the platforms share, each of which includes
# only the libraries below it in the table `shared`, and no platform. A folder under
# src/platform/ or src/shared/ that the tables do not name is refused, so that a new one
# is placed by whoever adds it.
# Usage: include_layers_check.sh SOURCE_DIR
#        include_layers_check.sh --planted SOURCE_DIR WORK_DIR
#        include_layers_check.sh --planted-port-io SOURCE_DIR WORK_DIR
#        include_layers_check.sh --planted-headless SOURCE_DIR WORK_DIR
#        include_layers_check.sh --planted-platform SOURCE_DIR WORK_DIR
# The planted forms copy the sources into WORK_DIR, plant an upward include in a chip
# source, an include of the port seam in a voices source and then in chip/emu.h (which
# fx, voices and shell files see), an include of fxsim's device in the headless kit and
# of the terminal in posix, or one of a platform's headers in another, and pass only
# when the check refuses that copy, naming the include.
set -u

declare -A below=(
    [shell]="editor fx voices console chip"
    [editor]="fx voices console chip"
    [fx]="console chip"
    [voices]="console chip"
    [console]=""
    [chip]=""
)

port_io_allowed=(chip sim shared/x86)

# The platforms: what a platform may include besides its own folder.
platforms=(platform/dos platform/linux platform/fxsim)
platform_may="shared shell editor fx voices console chip sim text"

# The shared libraries, each with the libraries it stands on (downward only); every one
# may also include the core, sim and text.
declare -A shared=(
    [shared/fxset]="shared/headless shared/options"
    [shared/headless]="shared/memory shared/options shared/posix"
    [shared/term]="shared/memory shared/posix shared/view"
    [shared/memory]=""
    [shared/options]=""
    [shared/posix]=""
    [shared/view]=""
    [shared/x86]=""
)
shared_may="shell editor fx voices console chip sim text"

includes_of() {
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/p' "$1"
}

# The headers a file sees, one a line as "NAME VIA": NAME as src/ names it, VIA the
# header of the file's own includes that it comes through (NAME itself when included
# directly). A name without a folder is a header beside the includer.
declare -A seen_cache=()
seen_by() {
    local src=$1 file=$2 folder name path
    if [ -n "${seen_cache[$file]+set}" ]; then
        printf '%s' "${seen_cache[$file]}"
        return
    fi
    seen_cache[$file]="" # an include cycle ends here
    folder=${file#"$src"/}
    folder=${folder%/*}
    local out=""
    while IFS= read -r name; do
        [ "${name%%/*}" = "$name" ] && name="$folder/$name"
        out+="$name $name"$'\n'
        path="$src/$name"
        [ -f "$path" ] || continue
        while IFS=' ' read -r inner _; do
            [ -n "$inner" ] && out+="$inner $name"$'\n'
        done < <(seen_by "$src" "$path")
    done < <(includes_of "$file")
    seen_cache[$file]=$out
    printf '%s' "$out"
}

check_port_io() {
    local src=$1 failures=0 file folder ok via
    while IFS= read -r file; do
        via=$(seen_by "$src" "$file" | awk '$1 == "chip/port_io.h" { print $2; exit }')
        [ -n "$via" ] || continue
        ok=0
        for folder in "${port_io_allowed[@]}"; do
            [[ $file == "$src/$folder/"* ]] && ok=1
        done
        if [ $ok -eq 0 ]; then
            if [ "$via" = chip/port_io.h ]; then
                echo "FAIL: ${file#"$src"/} includes \"chip/port_io.h\"; only" \
                    "${port_io_allowed[*]} may use the port seam"
            else
                echo "FAIL: ${file#"$src"/} sees \"chip/port_io.h\" through \"$via\"; only" \
                    "${port_io_allowed[*]} may use the port seam"
            fi
            failures=$((failures + 1))
        fi
    done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
    return $((failures > 0))
}

# A folder's includes against the prefixes it may include (its own folder always).
check_folder() {
    local src=$1 folder=$2 allowed="$2 $3" failures=0 file name prefix ok
    while IFS= read -r file; do
        while IFS= read -r name; do
            [[ $name == */* ]] || continue # beside the includer
            ok=0
            for prefix in $allowed; do
                [[ $name == "$prefix/"* ]] && ok=1
            done
            if [ $ok -eq 0 ]; then
                echo "FAIL: ${file#"$src"/} includes \"$name\"; $folder may include only:" \
                    "$allowed"
                failures=$((failures + 1))
            fi
        done < <(includes_of "$file")
    done < <(find "$src/$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
    return $((failures > 0))
}

check_platforms_and_shared() {
    local src=$1 failures=0 folder known
    for folder in "$src"/platform/* "$src"/shared/*; do
        [ -d "$folder" ] || continue
        folder=${folder#"$src"/}
        known=0
        [[ " ${platforms[*]} " == *" $folder "* ]] && known=1
        [ -n "${shared[$folder]+set}" ] && known=1
        if [ $known -eq 0 ]; then
            echo "FAIL: src/$folder is in neither table: name it a platform or a shared library"
            failures=$((failures + 1))
        fi
    done
    for folder in "${platforms[@]}"; do
        [ -d "$src/$folder" ] || { echo "FAIL: folder src/$folder is missing"; failures=$((failures + 1)); continue; }
        check_folder "$src" "$folder" "$platform_may" || failures=$((failures + 1))
    done
    for folder in "${!shared[@]}"; do
        [ -d "$src/$folder" ] || { echo "FAIL: folder src/$folder is missing"; failures=$((failures + 1)); continue; }
        check_folder "$src" "$folder" "${shared[$folder]} $shared_may" || failures=$((failures + 1))
    done
    return $((failures > 0))
}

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
            done < <(includes_of "$file")
        done < <(find "$src/$layer" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
    done
    check_port_io "$src" || failures=$((failures + 1))
    check_platforms_and_shared "$src" || failures=$((failures + 1))
    return $((failures > 0))
}

# Copies the sources into WORK_DIR/src, plants include NAME at the top of FILE there and
# passes only when the check refuses the copy with a line that names the include, or
# with EXPECTED, a line the refusal must hold, where given.
planted() {
    local source_dir=$1 work_dir=$2 file=$3 name=$4 expected=${5:-"$3 includes \"$4\""} output
    rm -rf "$work_dir" && mkdir -p "$work_dir" || exit 2
    cp -r "$source_dir/src" "$work_dir/" || exit 2
    sed -i "1i #include \"$name\"" "$work_dir/src/$file"
    if output=$(check "$work_dir/src"); then
        echo "FAIL: an include of $name from $file was not refused"
        exit 1
    fi
    echo "$output"
    if ! grep -qF "$expected" <<<"$output"; then
        echo "FAIL: the refusal does not say: $expected"
        exit 1
    fi
    echo "include layers check refuses the planted include of $name from $file"
}

case "${1:-}" in
--planted | --planted-port-io | --planted-headless | --planted-platform)
    [ $# -eq 3 ] || { echo "usage: $0 $1 SOURCE_DIR WORK_DIR" >&2; exit 2; }
    case "$1" in
    --planted)
        planted "$2" "$3" chip/emu_registers.cpp editor/editor.h
        ;;
    --planted-port-io)
        planted "$2" "$3" voices/fm_passthrough.cpp chip/port_io.h
        planted "$2" "$3" chip/emu.h chip/port_io.h \
            'fx/fx_values.cpp sees "chip/port_io.h" through "fx/fx.h"'
        ;;
    --planted-headless)
        planted "$2" "$3" shared/headless/run_setup.cpp platform/fxsim/headless_device.h
        planted "$2" "$3" shared/posix/write_all.cpp shared/term/term_device.h
        ;;
    --planted-platform)
        planted "$2" "$3" platform/fxsim/main.cpp platform/linux/ports_open.h
        ;;
    esac
    exit 0
    ;;
esac

[ $# -eq 1 ] || { echo "usage: $0 SOURCE_DIR" >&2; exit 2; }
if ! check "$1/src"; then
    echo "include layers check FAILED"
    exit 1
fi
echo "include layers check passed: shell -> editor -> fx, voices -> console, chip;" \
    "the port seam only in ${port_io_allowed[*]}; no platform includes another;" \
    "the shared libraries point down"
