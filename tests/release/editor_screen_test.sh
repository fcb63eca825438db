#!/bin/bash
# Drawing the README's picture again gives docs/editor-screen.png byte for byte, and the
# user's manual's text block of the editor screen is the text of the same snapshot.
# Usage: editor_screen_test.sh FXSIM RENDER FONT KEYS PNG SCRIPT WORK_DIR MANUAL
# Exits 77 (skipped) when the console font is not installed (Debian: console-data).
set -u
fxsim=$1 render=$2 font=$3 keys=$4 png=$5 script=$6 work=$7 manual=$8
rm -rf "$work" && mkdir -p "$work"

# The text block: the first code block of the manual's section "The editor screen".
awk '/^## /{in_section = ($0 == "## The editor screen")}
     in_section && /^```/{if (in_block) exit; in_block = 1; next}
     in_block' "$manual" > "$work/manual-block.txt"
"$fxsim" --keys "$keys" --screen "$work/snapshot" || { echo "FAIL: fxsim --keys $keys failed"; exit 1; }
rows=$(head -1 "$work/snapshot" | sed -n 's/^== snapshot 1 rows \([0-9]*\) .*/\1/p')
[ -n "$rows" ] || { echo "FAIL: no first snapshot from $keys"; exit 1; }
sed -n "2,$((rows + 1))p" "$work/snapshot" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$work/snapshot-text.txt"
sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/manual-block.txt" > "$work/manual-text.txt"
if ! diff "$work/manual-text.txt" "$work/snapshot-text.txt"; then
    echo "FAIL: the manual's text block of the editor screen is not the screen of $keys"
    exit 1
fi

[ -f "$font" ] || { echo "SKIP: $font is not installed (console-data)"; exit 77; }
"${CMAKE:-cmake}" -DFXSIM="$fxsim" -DRENDER="$render" -DFONT="$font" -DKEYS="$keys" \
      -DOUT="$work/editor-screen.png" -P "$script" || { echo "FAIL: drawing the picture failed"; exit 1; }
if ! cmp "$work/editor-screen.png" "$png"; then
    echo "FAIL: $png is not what the build draws now; to take the new drawing:"
    echo "  cmake --build BUILD --target update_editor_screen"
    exit 1
fi
echo "the picture is what the build draws"
