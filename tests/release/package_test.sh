#!/bin/bash
# The Linux installation and its Debian package.
# Usage: package_test.sh install BUILD_DIR WORK_DIR VERSION
#          cmake --install into WORK_DIR: the executables, manual pages and README where
#          a user looks for them, and the installed fxsim tells its version.
#        package_test.sh deb BUILD_DIR WORK_DIR VERSION
#          cpack makes the Debian package, dpkg-deb -x unpacks it into a scratch root:
#          its fields, its dependencies, its files, and the installed fxsim tells its
#          version.
#          Exits 77 (skipped) without dpkg-deb.
# CMAKE and CPACK name the build's own cmake and cpack (default: the ones on PATH).
set -u
mode=$1 build=$2 work=$3 version=${4:-}
cmake=${CMAKE:-cmake} cpack=${CPACK:-cpack}
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The files an installation under ROOT/PREFIX must hold.
check_tree() {
    local prefix=$1 file
    local files=(bin/fxsim share/man/man1/fxsim.1 share/doc/fxedit/README.md
                 share/doc/fxedit/docs/editor-screen.png)
    case "$(uname -m)" in
        x86_64|i?86) files+=(bin/fxedit share/man/man1/fxedit.1 bin/fxset share/man/man1/fxset.1) ;;
    esac
    for file in "${files[@]}"; do
        [ -f "$prefix/$file" ] || fail "$file is not installed"
    done
    for file in bin/fxsim bin/fxedit bin/fxset; do
        [ ! -e "$prefix/$file" ] || [ -x "$prefix/$file" ] || fail "$file is not executable"
    done
    # The README's picture lies where the README's link looks for it.
    grep -q '(docs/editor-screen.png)' "$prefix/share/doc/fxedit/README.md" ||
        fail "the installed README does not show docs/editor-screen.png"
    # The installed fxsim (and fxset) run and are the version built.
    local program
    for program in fxsim fxset; do
        [ -e "$prefix/bin/$program" ] || continue
        "$prefix/bin/$program" --version > "$work/version.out" 2>&1 || fail "the installed $program --version failed"
        [ "$(cat "$work/version.out")" = "$program $version" ] ||
            fail "the installed $program --version printed '$(cat "$work/version.out")', not '$program $version'"
    done
}

case $mode in
install)
    "$cmake" --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "cmake --install failed"; }
    check_tree "$work/prefix"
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
    check_tree "$work/root/usr"
    ;;
*)
    echo "usage: package_test.sh install|deb BUILD_DIR WORK_DIR [VERSION]"; exit 2 ;;
esac
[ $failures -eq 0 ] && echo "$mode: all checks passed"
exit $((failures > 0))
