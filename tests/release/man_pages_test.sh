#!/bin/bash
# The manual pages render without a warning (groff -ww, man's own macros), have the
# sections a Linux user looks for, and name every option of the reference's fxsim block.
# Usage: man_pages_test.sh docs/reference.md PAGE...
#        man_pages_test.sh --planted WORK_DIR
# The second form passes only when the check refuses a page with a fault planted in it.
# Exits 77 (skipped) when groff is not installed (Debian: groff-base).
set -u

command -v groff >/dev/null || { echo "SKIP: groff is not installed (groff-base)"; exit 77; }

# Renders one page; prints each warning and returns non-zero on any.
render() {
    local page=$1 warnings
    warnings=$(groff -ww -z -man "$page" 2>&1) || { echo "FAIL: groff failed on $page"; return 1; }
    if [ -n "$warnings" ]; then
        echo "FAIL: $page renders with warnings:"
        echo "$warnings"
        return 1
    fi
    if command -v man >/dev/null; then
        warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        if [ -n "$warnings" ]; then
            echo "FAIL: man --warnings -l $page:"
            echo "$warnings"
            return 1
        fi
    fi
}

sections() {
    local page=$1 failures=0 section
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" ENVIRONMENT FILES SIGNALS "SEE ALSO"; do
        grep -q "^\.SH \"\?$section\"\?\$" "$page" || { echo "FAIL: $page has no $section section"; failures=$((failures + 1)); }
    done
    return $failures
}

if [ "${1:-}" = "--planted" ]; then
    work=$2
    rm -rf "$work" && mkdir -p "$work"
    printf '.TH T 1\n.SH NAME\nt \\- t\n.XX undefined macro\n' > "$work/macro.1"
    printf '.TH T 1\n.SH NAME\nt \\- t\n\\fBbold never closed \\q\n' > "$work/escape.1"
    printf '.TH T 1\n.SH NAME\nt \\- t\n.SH SYNOPSIS\n.SH DESCRIPTION\n.SH ENVIRONMENT\n.SH FILES\n.SH "SEE ALSO"\n' > "$work/no-signals.1"
    status=0
    for page in macro escape; do
        if render "$work/$page.1" >/dev/null; then
            echo "FAIL: the check passed $page.1, which has a fault planted"; status=1
        fi
    done
    if sections "$work/no-signals.1" >/dev/null; then
        echo "FAIL: the check passed a page with no EXIT STATUS or SIGNALS section"; status=1
    fi
    [ $status -eq 0 ] && echo "the check refuses each planted fault"
    exit $status
fi

reference=$1
shift
failures=0
for page in "$@"; do
    render "$page" || failures=$((failures + 1))
    sections "$page" || failures=$((failures + 1))
    if [ "$(basename "$page")" = fxsim.1 ]; then
        # Every option of the reference's fxsim block has its .TP entry in the page.
        options=$(sed -n '/^## fxsim/,/^## /p' "$reference" | grep -o '^  --[a-z-]*' | sed 's/^  //')
        [ -n "$options" ] || { echo "FAIL: no fxsim options found in $reference"; failures=$((failures + 1)); }
        for option in $options; do
            escaped=${option//-/\\\\-}
            grep -q "^\.B[IR]\? $escaped\b" "$page" || { echo "FAIL: $page does not describe $option"; failures=$((failures + 1)); }
        done
    fi
done
[ $failures -eq 0 ] && echo "$# manual pages render without a warning"
exit $((failures > 0))
