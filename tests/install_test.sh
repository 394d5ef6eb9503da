#!/bin/sh
# tests/install_test.sh BUILD_DIR [OUT_DIR]: ostrel as a user installs it,
# from BUILD_DIR (a configured build; CI's is the profile-guided build/pgo),
# with scratch files in OUT_DIR (default build/install-test):
# - "cmake --install" into a DESTDIR installs exactly the files of
#   tests/installed-files.txt and one for each file of docs/, and
#   "make install" the same files;
# - the manual renders without a warning (man -l, groff -ww);
# - CPack makes ostrel_VERSION_amd64.deb with its metadata and the same
#   files under /usr, and lintian finds no error in it;
# - the package installs (dpkg -i as root, removed again at the end unless
#   it was installed before; dpkg-deb -x otherwise) and the installed
#   engine answers --version, the bench with the signature, UCI's handshake
#   and a protocol-1 move;
# - xboard under a virtual display starts the installed engine by name and
#   plays moves, and the plugin file lies where xboard's engine list reads.
# About two minutes on two cores: make install builds the engine twice.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out="${2:-$root/build/install-test}"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
cd "$root"
rm -rf "$out"
mkdir -p "$out"
version=$(sed -n 's/^project(ostrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

fail() {
    echo "install test: $*" >&2
    exit 1
}

# The files under a prefix, one a line, sorted.
expected_files() {
    { cat tests/installed-files.txt; for f in docs/*.md docs/*.png; do [ ! -e "$f" ] || echo "share/doc/ostrel/$f"; done; } | sort
}
files_under() {
    (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | sort
}
expected_files > "$out/expected.txt"

echo "-- cmake --install, into a DESTDIR"
DESTDIR="$out/cmake-root" cmake --install "$build" --prefix /usr > "$out/cmake-install.log"
files_under "$out/cmake-root/usr" > "$out/cmake-files.txt"
diff -u "$out/expected.txt" "$out/cmake-files.txt" || fail "cmake --install installs other files"
cat "$out/cmake-files.txt"

echo "-- make install, the same files"
make install PREFIX=/usr DESTDIR="$out/make-root" > "$out/make-install.log" 2>&1 ||
    { tail -20 "$out/make-install.log"; fail "make install failed"; }
files_under "$out/make-root/usr" > "$out/make-files.txt"
diff -u "$out/expected.txt" "$out/make-files.txt" || fail "make install installs other files"
cmp -s "$out/cmake-root/usr/share/man/man6/ostrel.6.gz" "$out/make-root/usr/share/man/man6/ostrel.6.gz" ||
    fail "the two installs' manuals differ"
[ "$("$out/make-root/usr/games/ostrel" --version)" = "ostrel $version" ] || fail "make install's engine"

echo "-- the manual renders without a warning"
page="$out/cmake-root/usr/share/man/man6/ostrel.6.gz"
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
    > /dev/null 2> "$out/man-warnings.txt"
zcat "$page" | groff -ww -man -z 2>> "$out/man-warnings.txt"
[ ! -s "$out/man-warnings.txt" ] || { cat "$out/man-warnings.txt"; fail "the manual has warnings"; }
MANWIDTH=80 man -l "$page" > "$out/manual.txt" 2>&1
for section in NAME SYNOPSIS DESCRIPTION PROTOCOLS OPTIONS "COMMAND LINE" EXAMPLES FILES "EXIT STATUS"; do
    grep -q "^$section\$" "$out/manual.txt" || fail "the manual has no section $section"
done
grep -q "ostrel $version" "$out/manual.txt" || fail "the manual does not name version $version"

echo "-- the Debian package"
rm -f "$build"/ostrel_*.deb
(cd "$build" && cpack -G DEB > "$out/cpack.log") || { cat "$out/cpack.log"; fail "cpack failed"; }
deb="$build/ostrel_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb"
dpkg-deb -I "$deb" control
for field in "Section: games" "Enhances: xboard, polyglot" "Package: ostrel" "Version: $version"; do
    dpkg-deb -f "$deb" "${field%%:*}" | grep -qx "${field#*: }" || fail "the package's control lacks '$field'"
done
# Computed by dpkg-shlibdeps: the C and C++ runtimes, with versions.
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>= ' || fail "the package's dependencies were not computed"
dpkg-deb -x "$deb" "$out/deb-root"
files_under "$out/deb-root/usr" > "$out/deb-files.txt"
diff -u "$out/expected.txt" "$out/deb-files.txt" || fail "the package holds other files"
lintian_status=0
lintian --fail-on error "$deb" > "$out/lintian.txt" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$out/lintian.txt" || true
if [ "$lintian_status" != 0 ] || grep -q '^E:' "$out/lintian.txt"; then
    fail "lintian found errors"
fi

if [ "$(id -u)" = 0 ]; then
    dpkg-query -W ostrel > /dev/null 2>&1 && installed_before=yes || installed_before=no
    [ "$installed_before" = yes ] || trap 'dpkg -r ostrel > /dev/null' EXIT
    dpkg -i "$deb" > "$out/dpkg.log" 2>&1 || { cat "$out/dpkg.log"; fail "dpkg -i failed"; }
    prefix=/usr
    echo "-- installed with dpkg -i"
else
    prefix="$out/deb-root/usr"
    echo "-- extracted with dpkg-deb -x (not root)"
fi
engine="$prefix/games/ostrel"

echo "-- the installed engine"
[ "$("$engine" --version)" = "ostrel $version" ] || fail "--version: $("$engine" --version)"
"$engine" bench > "$out/bench.txt"
tail -1 "$out/bench.txt"
tail -1 "$out/bench.txt" | grep -q "^$(cat tools/bench-nodes.txt) nodes [0-9]* nps\$" ||
    fail "the installed engine's bench lacks the signature"
printf 'uci\nisready\nquit\n' | "$engine" > "$out/uci.txt"
for line in "id name Ostrel 0.172 QZ" "uciok" "readyok"; do
    grep -qx "$line" "$out/uci.txt" || fail "UCI handshake: no '$line'"
done
printf 'new\ne2e4\nquit\n' | "$engine" > "$out/protocol1.txt"
[ "$(head -1 "$out/protocol1.txt")" = "Ostrel Ver. 0.172 QZ " ] || fail "protocol 1: banner"
grep -Eq '^move [a-h][1-8][a-h][1-8] $' "$out/protocol1.txt" || fail "protocol 1: no move"

echo "-- xboard starts the engine by name and plays"
plugin="$prefix/share/games/plugins/xboard/ostrel.eng"
# Its first line is the format line of Debian's engine packages, kept as written.
cmp -s "$plugin" dist/ostrel.eng || fail "the installed plugin file differs from dist/ostrel.eng"
sed -n 1p "$plugin" | grep -Eq '^plugin [a-z]+ 0\.0$' || fail "the plugin file's first line"
[ "$(sed -n 2p "$plugin")" = ostrel ] || fail "the plugin file does not name the command ostrel"
sed -n 3p "$plugin" | tr ',' '\n' | grep -qx chess || fail "the plugin file does not name chess"
# xboard's engine list reads the plugin files of this folder.
grep -q '/usr/share/games/plugins' "$(command -v xboard || echo /usr/games/xboard)" ||
    fail "xboard does not read /usr/share/games/plugins"
[ "$prefix" != /usr ] || [ -f /usr/share/games/plugins/xboard/ostrel.eng ] || fail "no plugin file for xboard"
: > "$out/xboard.ini"
(cd "$out" && PATH="$prefix/games:$PATH" timeout -k 10 120 xvfb-run -a xboard \
    -fcp ostrel -scp ostrel -mg 1 -mps 0 -tc 0:10 -adjudicateDrawMoves 4 -matchMode true -xexit \
    -sgf "$out/game.pgn" -settingsFile "$out/xboard.ini" -saveSettingsOnExit false \
    -debug -nameOfDebugFile "$out/xboard.debug" > "$out/xboard.out" 2>&1) ||
    { tail -20 "$out/xboard.out"; fail "xboard ended with an error"; }
grep -q '^1\. ' "$out/game.pgn" || { cat "$out/game.pgn"; fail "no move in xboard's game"; }
grep -q 'feature myname="Ostrel' "$out/xboard.debug" || fail "xboard did not start ostrel"
grep -E '^1\. ' "$out/game.pgn"
echo "install test: passed"
