#!/bin/bash
# Every code block of the README and the three manuals is either run here, from a
# scratch directory whose build/ is this build, or listed below as no command or as a
# command that cannot run here, with the reason. A block in neither list fails the test,
# so a new command in a document gets run or gets its reason.
# Usage: doc_commands_test.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -u
source_dir=$1 build=$2 work=$3
rm -rf "$work" && mkdir -p "$work"

# Blocks by their first line: why each is not run here.
declare -A not_run=(
    ['cmake -S . -B build && cmake --build build -j 4 --target fxsim && ./build/fxsim']='release.readme_first_command runs it on a copy of the tree, in tmux'
    ['cmake --build build -j 4 --target fxpc fxedit_com && ./build/tools/fxpc/fxpc ./build/FXEDIT.COM']='interactive, in a terminal; term.FxpcTerminal.EditorTakesKeysAndEndsWithTheClosingScreen runs fxpc FXEDIT.COM in tmux'
    ['apt-get install g++ cmake libncurses-dev']='installs packages as root'
    ['cmake -S . -B build/test -DFXEDIT_WERROR=ON -DFXEDIT_SANITIZE=ON -DFXEDIT_TESTS=ON -DFXEDIT_BENCHMARKS=ON && cmake --build build/test -j 4 && ctest --test-dir build/test -j 8 --output-on-failure']='the test command: this test run is it'
    ['cmake -S . -B build/rel -DCMAKE_BUILD_TYPE=Release -DFXEDIT_TESTS=OFF -DFXEDIT_BENCHMARKS=OFF']='installs as root; release.install and release.deb_package install into a scratch root'
    ['cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DFXEDIT_TESTS=OFF -DFXEDIT_BENCHMARKS=ON']='a Release build of its own, minutes; the test command builds the benchmarks'
    ['fxset > myhall.fx                save what the chip holds']='needs the card and root'
    ['./build/fxsim --card my.card                             # edit, then ESC']='interactive, in a terminal; card.Card.TheManualsWayOfWorkingRunsEndToEnd runs the same steps headless'
    ['fxsim --card my.card                             # edit, then ESC']='interactive, in a terminal; card.Card.TheManualsWayOfWorkingRunsEndToEnd runs the same steps headless'
    ['FXEDIT']='DOS batch lines; tests/dosbox runs FXEDIT.COM in DOSBox'
    ['FDNPKG INSTALL FXEDIT.ZIP']='FreeDOS; release.FreedosPackage checks the package its tools install'
    ['REM ... the card'"'"'s own initialisation ...']='DOS, AUTOEXEC.BAT'
    ['REM FM music with reverb, without chorus']='DOS, AUTOEXEC.BAT'
    ['FXSET [FILE] [/C type] [/R type] [/B level] [/T level]']='no command: the synopsis'
    ['# Chorus: Chorus 3, Reverb: Hall 2, EQ: bass 0 dB, treble 0 dB']='no command: a settings file'
    ['3409  Chs Mod. Volume  e610    Chorus: Chorus 3']='no command: the screen (release.editor_screen checks it)'
    ['usage: fxsim [options]']='no command: fxsim --help (CommandLine.TheReferenceQuotesTheHelpTextsAsThePrograms checks it)'
    ['usage: fxpc PROGRAM.COM [options]']='no command: fxpc --help (CommandLine.TheReferenceQuotesTheHelpTextsAsThePrograms checks it)'
    ['src/           the core (shell, editor, fx, voices, console, chip: freestanding, also']='no command: the map of folders'
    ['src/shell/     the driver: the run'"'"'s stages, detection to the closing lines (top)']='no command: the map of folders'
    ['src/platform/  the platforms:']='no command: the map of folders'
)

# Blocks that run: the first line, and what must hold afterwards (a shell test run in
# the scratch directory); blocks on fxpc run where fxpc is built.
declare -A checks=(
    ["printf 'down enter \"1f\" enter esc' | ./build/fxsim --keys - --trace run.trace --screen run.screen"]='grep -q "^out " run.trace && grep -q "^== final" run.screen'
    ["printf 'down enter \"1f\" enter esc' | ./build/fxsim --card my.card --keys -"]='grep -q "^340c 001f$" mine.fx && grep -q "^# Chorus: custom, Reverb: Hall 2," mine.fx && cmp -s mine.fx my.card'
    ['./build/tools/fxpc/fxpc ./build/FXSET.COM --card my.card --args "/R hall2"']='grep -q "^FX Processor set: .*Reverb: Hall 2" out && grep -q "^# Chorus: custom, Reverb: Hall 2," out && cmp -s my.card <(grep -v "^FX Processor set" out)'
    ["printf 'down enter \"1f\" enter esc' | ./build/tools/fxpc/fxpc ./build/FXEDIT.COM --keys - --trace run.trace --screen run.screen"]='grep -q "^out " run.trace && grep -q "^== final" run.screen && grep -q "Reverb: Hall 2" out && grep -q "^2403 001f" out'
)
needs_fxpc() { [[ $1 == *fxpc* ]]; }

failures=0 ran=0 listed=0 block_no=0
for doc in README.md docs/manual.md docs/reference.md docs/developer.md; do
    # Each block into a file of its own.
    awk -v out="$work/block" -v doc="${doc//\//_}" '
        /^```/ { if (open) { close(file); open = 0 } else { n++; file = out "-" doc "-" n; open = 1; printf "" > file }; next }
        open { print > file }' "$source_dir/$doc"
    for block in "$work"/block-"${doc//\//_}"-*; do
        [ -f "$block" ] || continue
        block_no=$((block_no + 1))
        first=$(head -n 1 "$block")
        if [ -n "${not_run[$first]+set}" ]; then
            echo "not run: $doc: $first -- ${not_run[$first]}"
            listed=$((listed + 1))
        elif [ -n "${checks[$first]+set}" ]; then
            if needs_fxpc "$(cat "$block")" && [ ! -x "$build/tools/fxpc/fxpc" ]; then
                echo "not run: $doc: $first -- fxpc is not built here (libunicorn-dev)"
                continue
            fi
            dir="$work/run-$block_no"
            mkdir -p "$dir" && ln -s "$build" "$dir/build"
            if ! (cd "$dir" && bash -e -o pipefail "$block" >"$dir/out" 2>&1); then
                echo "FAIL: $doc: the block that starts \"$first\" fails:"
                cat "$dir/out"
                failures=$((failures + 1))
            elif ! (cd "$dir" && eval "${checks[$first]}"); then
                echo "FAIL: $doc: after \"$first\": ${checks[$first]} does not hold"
                failures=$((failures + 1))
            else
                echo "ran: $doc: $first"
                ran=$((ran + 1))
            fi
        else
            echo "FAIL: $doc: a code block neither run nor listed: $first"
            failures=$((failures + 1))
        fi
    done
done
[ $ran -gt 0 ] || { echo "FAIL: no block ran"; failures=$((failures + 1)); }
[ $failures -eq 0 ] && echo "$ran blocks ran, $listed listed with their reason"
exit $((failures > 0))
