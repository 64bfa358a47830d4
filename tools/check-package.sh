#!/usr/bin/env bash
# Installs sumgrid from the "ci" preset's build into a scratch prefix, builds
# the Debian package, lints it, unpacks it into a scratch root and runs the
# binary from there on the bundled example. Run after `cmake --workflow
# --preset ci`.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/ci
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expected=$'8 | 1 | 6 | 3 | \n3 | 5 | 7 | 2 | \n4 | 9 | 2 | 6 | \n1 | 4 | 5 | 9 | '
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

echo "== cmake --install"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
test -x "$scratch/prefix/bin/sumgrid"
test -f "$scratch/prefix/share/man/man1/sumgrid.1"
examples="$scratch/prefix/share/doc/sumgrid/examples"
[ "$("$scratch/prefix/bin/sumgrid" "$examples/worked.txt")" = "$expected" ]
[ "$("$scratch/prefix/bin/sumgrid" --batch --count "$examples/puzzle-book.txt")" = $'2\n0' ]
[ "$("$scratch/prefix/bin/sumgrid" < examples/worked.txt)" = "$expected" ]
# Shell completion where each shell looks under a prefix other than /usr.
test -f "$scratch/prefix/share/bash-completion/completions/sumgrid"
test -f "$scratch/prefix/share/zsh/site-functions/_sumgrid"
test -f "$scratch/prefix/share/fish/vendor_completions.d/sumgrid.fish"

echo "== cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/sumgrid_"$version"_*.deb)
echo "$(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Maintainer Depends Section

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"

echo "== dpkg -x, then the installed binary"
dpkg -x "$deb" "$scratch/root"
[ "$("$scratch/root/usr/bin/sumgrid" < examples/worked.txt)" = "$expected" ]
zcat "$scratch/root/usr/share/man/man1/sumgrid.1.gz" | grep -q "sumgrid $version"
grep -qx 'License: Expat' "$scratch/root/usr/share/doc/sumgrid/copyright"
[ "$("$scratch/root/usr/bin/sumgrid" "$scratch/root/usr/share/doc/sumgrid/examples/worked.txt")" = "$expected" ]
# Shell completion where Debian's shells look, and the bash one completes.
test -f "$scratch/root/usr/share/zsh/vendor-completions/_sumgrid"
test -f "$scratch/root/usr/share/fish/vendor_completions.d/sumgrid.fish"
bash tests/shell_completion_test.sh "$scratch/root/usr/share/bash-completion/completions/sumgrid" \
  "$scratch/root/usr/bin/sumgrid"
echo "package ok: $(basename "$deb")"
