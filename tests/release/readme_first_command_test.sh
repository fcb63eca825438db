#!/bin/bash
# A newcomer's first step: the README's first command, taken from the README's text,
# run on a copy of the source tree as a fresh clone has it (the files git tracks, no
# build directory), in a tmux terminal of 80x50. It must build fxsim and show the
# editor screen; ESC must then end the run with the closing line and exit status 0.
# Usage: readme_first_command_test.sh SOURCE_DIR WORK_DIR
# Exits 77 (skipped) when tmux is not installed.
set -u
source_dir=$1 work=$2
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }
rm -rf "$work" && mkdir -p "$work/tree"

# The first code block of the README's section "Try it".
awk '/^## /{in_section = ($0 == "## Try it")}
     in_section && /^```/{if (in_block) exit; in_block = 1; next}
     in_block' "$source_dir/README.md" > "$work/first-command.sh"
grep -q 'fxsim' "$work/first-command.sh" ||
    { echo "FAIL: the README's section \"Try it\" has no command that runs fxsim"; exit 1; }

# What a clone holds: the tracked files as they stand in the tree (a source tree that is
# no git checkout is copied whole but for its build directories).
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z |
        tar -C "$source_dir" --null --ignore-failed-read -T - -cf - | tar -C "$work/tree" -xf -
else
    tar -C "$source_dir" --exclude=./build -cf - . | tar -C "$work/tree" -xf -
fi
[ -f "$work/tree/CMakeLists.txt" ] && [ ! -e "$work/tree/build" ] ||
    { echo "FAIL: the copy of the source tree is not a clean one"; exit 1; }

socket="fxedit-first-command-$$"
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null' EXIT
tmux_ -f /dev/null new-session -d -s first -x 80 -y 50 -c "$work/tree" \
    "bash $work/first-command.sh; echo \$? > $work/status; sleep 600"

# The build comes first (a minute or more on a shared machine), then the screen.
screen=""
for _ in $(seq 1 1200); do
    screen=$(tmux_ capture-pane -p -t first 2>/dev/null)
    if grep -q '^3409  Chs Mod. Volume' <<<"$screen" && grep -q 'Pan: 128' <<<"$screen"; then
        break
    fi
    if [ -f "$work/status" ]; then
        echo "FAIL: the first command ended with $(cat "$work/status") before the editor showed"
        echo "$screen" | tail -n 20
        exit 1
    fi
    sleep 0.5
done
grep -q 'Pan: 128' <<<"$screen" || { echo "FAIL: no editor screen"; echo "$screen"; exit 1; }
grep -q 'Chorus: custom' <<<"$screen" || { echo "FAIL: the screen shows no type text"; exit 1; }

tmux_ send-keys -t first Escape
for _ in $(seq 1 100); do
    [ -f "$work/status" ] && break
    sleep 0.1
done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] ||
    { echo "FAIL: ESC did not end fxsim with exit status 0"; tmux_ capture-pane -p -t first; exit 1; }
tmux_ capture-pane -p -t first | grep -q 'FX Processor updated!' ||
    { echo "FAIL: no closing line after ESC"; tmux_ capture-pane -p -t first; exit 1; }
echo "the README's first command builds and runs fxsim: $(tr '\n' ' ' < "$work/first-command.sh")"
