#!/bin/bash
# The Linux installation and its Debian package.
# Usage: package_test.sh install BUILD_DIR WORK_DIR VERSION
#          cmake --install into WORK_DIR: the executables, manual pages and README where
#          a user looks for them, and the installed fxsim tells its version.
#        package_test.sh deb BUILD_DIR WORK_DIR VERSION
#          cpack makes the Debian package, dpkg-deb -x unpacks it into a scratch root:
#          its fields, its dependencies, its files, the licence as Debian's copyright
#          file, the changelog of this version, and the installed fxsim tells its
#          version.
#          Exits 77 (skipped) without dpkg-deb.
#        package_test.sh lintian DEB_WORK_DIR WORK_DIR
#          lintian on the package the deb form left in DEB_WORK_DIR: no error.
#          Exits 77 (skipped) without lintian.
# install and deb: the manual pages are compressed as Debian installs them (gzip -9n).
# CMAKE and CPACK name the build's own cmake and cpack (default: the ones on PATH);
# LICENSE the source's LICENSE; DOCDIR the documents' directory the build's manual pages
# name (the configured prefix's), which the installed pages name under their own prefix.
set -u
mode=$1 build=$2 work=$3 version=${4:-}
cmake=${CMAKE:-cmake} cpack=${CPACK:-cpack}
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The files an installation under ROOT/PREFIX must hold. NAMED: the prefix as the
# installed system sees it (the package's /usr), which the manual pages name.
check_tree() {
    local prefix=$1 named=$2 file
    local pages=(fxsim.1) page
    local files=(bin/fxsim share/doc/fxedit/README.md share/doc/fxedit/docs/editor-screen.png
                 share/doc/fxedit/copyright)
    case "$(uname -m)" in
        x86_64|i?86) files+=(bin/fxedit bin/fxset); pages+=(fxedit.1 fxset.1) ;;
    esac
    for page in "${pages[@]}"; do
        files+=("share/man/man1/$page.gz")
    done
    for file in "${files[@]}"; do
        [ -f "$prefix/$file" ] || fail "$file is not installed"
    done
    # Each page as the build made it, but naming the documents where this installation
    # put them.
    for page in "${pages[@]}"; do
        [ ! -e "$prefix/share/man/man1/$page" ] || fail "man1/$page is installed uncompressed"
        sed "s|${DOCDIR:-/usr/local/share/doc/fxedit}|$named/share/doc/fxedit|g" "$build/man/$page" > "$work/$page"
        grep -q "^\.I $named/share/doc/fxedit/" "$work/$page" ||
            fail "$page names no document under $named/share/doc/fxedit"
        check_gzip "$prefix/share/man/man1/$page.gz" "$work/$page"
    done
    for file in bin/fxsim bin/fxedit bin/fxset; do
        [ ! -e "$prefix/$file" ] || [ -x "$prefix/$file" ] || fail "$file is not executable"
    done
    check_copyright "$prefix/share/doc/fxedit/copyright"
    # The README's picture lies where the README's link looks for it, and every link of
    # the installed README to a file leads to one installed beside it (the licence to
    # copyright).
    grep -q '(docs/editor-screen.png)' "$prefix/share/doc/fxedit/README.md" ||
        fail "the installed README does not show docs/editor-screen.png"
    local link
    while read -r link; do
        [ -f "$prefix/share/doc/fxedit/$link" ] ||
            fail "the installed README links $link, which is not installed beside it"
    done < <(grep -o '](\([^)#:]*\)[)#]' "$prefix/share/doc/fxedit/README.md" | sed 's/^](//; s/.$//')
    grep -q '](copyright)' "$prefix/share/doc/fxedit/README.md" ||
        fail "the installed README's licence link does not lead to copyright"
    # The installed fxsim (and fxset) run and are the version built.
    local program
    for program in fxsim fxset; do
        [ -e "$prefix/bin/$program" ] || continue
        "$prefix/bin/$program" --version > "$work/version.out" 2>&1 || fail "the installed $program --version failed"
        [ "$(cat "$work/version.out")" = "$program $version" ] ||
            fail "the installed $program --version printed '$(cat "$work/version.out")', not '$program $version'"
    done
}

# FILE.gz as gzip -9n makes it from ORIGINAL: the same bytes inside, the most compression
# (XFL 2) and neither a name nor a time stamp in the header, so the same page gives the
# same package.
check_gzip() {
    local gz=$1 original=$2 header
    [ -f "$gz" ] || return
    cmp -s <(gzip -dc "$gz") "$original" || fail "$gz does not hold $original"
    header=$(od -An -tx1 -N10 "$gz" | tr -d ' \n')
    # ID1 ID2 CM=8, FLG (no FNAME 08, no FCOMMENT 10), MTIME 0, XFL 2 (-9).
    [ "${header:0:6}" = 1f8b08 ] || fail "$gz is no gzip file"
    (( (0x${header:6:2} & 0x18) == 0 )) || fail "$gz keeps a file name in its header (gzip -n)"
    [ "${header:8:8}" = 00000000 ] || fail "$gz keeps a time stamp in its header (gzip -n)"
    [ "${header:16:2}" = 02 ] || fail "$gz is not compressed with gzip -9"
}

# The copyright file in Debian's machine-readable format: the MIT licence of LICENSE,
# word for word, under the name Debian gives it.
check_copyright() {
    local copyright=$1 licence=${LICENSE:-}
    [ -f "$copyright" ] || return
    head -n 1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file does not start with the machine-readable Format line"
    grep -qx 'Files: \*' "$copyright" || fail "the copyright file has no Files: * paragraph"
    grep -qx 'Copyright: [0-9-]* the fxedit developers' "$copyright" ||
        fail "the copyright file does not name the fxedit developers"
    grep -qx 'License: Expat' "$copyright" || fail "the copyright file's licence is not Expat (MIT)"
    if [ -n "$licence" ]; then
        # The licence's text as LICENSE has it after its copyright line.
        local text
        text=$(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//')
        [ "$text" = "$(sed '1,/^Copyright (c)/d' "$licence" | sed '1{/^$/d}')" ] ||
            fail "the copyright file's licence text is not LICENSE's"
    fi
}

case $mode in
install)
    "$cmake" --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "cmake --install failed"; }
    check_tree "$work/prefix" "$work/prefix"
    ;;
deb)
    command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is not installed"; exit 77; }
    (cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") > "$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
    deb=$(ls "$work"/out/fxedit_*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || { cat "$work/cpack.log"; fail "cpack made no fxedit_*.deb"; echo "$failures failures"; exit 1; }
    [ "$(dpkg-deb -f "$deb" Package)" = fxedit ] || fail "the package is not named fxedit"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version), not $version"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # The package names alone, one a line: "libc6 (>= 2.34), libtinfo6" -> libc6, libtinfo6.
    names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')
    for library in libncursesw6 libtinfo6 libc6 libstdc++6; do
        grep -qxF "$library" <<<"$names" || fail "the package does not depend on $library"
    done
    dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
    check_tree "$work/root/usr" /usr
    # A native package's history, its newest entry this version.
    doc=$work/root/usr/share/doc/fxedit
    [ -f "$doc/changelog.gz" ] || fail "the package has no share/doc/fxedit/changelog.gz"
    check_gzip "$doc/changelog.gz" "$build/debian/changelog"
    [ "$(gzip -dc "$doc/changelog.gz" 2>/dev/null | head -n 1)" = "fxedit ($version) unstable; urgency=medium" ] ||
        fail "the changelog's newest entry is not fxedit ($version)"
    ;;
lintian)
    # The package the deb form made in DEB_WORK_DIR (the test's fixture).
    command -v lintian >/dev/null || { echo "SKIP: lintian is not installed"; exit 77; }
    deb_work=$2
    deb=$(ls "$deb_work"/out/fxedit_*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || { echo "FAIL: no fxedit_*.deb in $deb_work/out"; exit 1; }
    # Errors fail; warnings and notes are shown (docs/developer.md lists those left).
    lintian --display-info "$deb" > "$work/lintian.log" 2>&1
    grep -v '^running with root privileges' "$work/lintian.log"
    ! grep -q '^E: ' "$work/lintian.log" || fail "lintian finds errors in the package"
    ;;
*)
    echo "usage: package_test.sh install|deb BUILD_DIR WORK_DIR [VERSION] | lintian DEB_WORK_DIR WORK_DIR"; exit 2 ;;
esac
[ $failures -eq 0 ] && echo "$mode: all checks passed"
exit $((failures > 0))
