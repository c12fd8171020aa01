#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as a user's
# machine takes it: the files and where the .desktop file looks for them,
# the manual pages, and a Depends line of runtime packages only.
#   check-deb.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack -G DEB"
fi
debs=("$work"/out/tarvo_*.deb)
[ -f "${debs[0]}" ] || fail "no tarvo_*.deb made"
deb=${debs[0]}

# The files: both programs (tarvo-cli with its drawing programs) with their manual pages, the menu entry, the
# icon, the guide and the copyright; everything under /usr, nothing of the
# build itself.
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/tarvo ./usr/bin/tarvo-cli ./usr/libexec/tarvo/tarvo-cli-draw \
  ./usr/libexec/tarvo/tarvo-cli-figure \
  ./usr/share/applications/tarvo.desktop \
  ./usr/share/icons/hicolor/scalable/apps/tarvo.svg \
  ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/tarvo.png \
  ./usr/share/doc/tarvo/guide.html ./usr/share/doc/tarvo/copyright \
  ./usr/share/doc/tarvo/changelog.gz ./usr/share/doc-base/tarvo \
  ./usr/share/man/man1/tarvo.1.gz ./usr/share/man/man1/tarvo-cli.1.gz; do
  grep -qx -- "$f" <<<"$files" || fail "the package lacks $f"
done
if grep -v -e '^\./$' -e '^\./usr/' <<<"$files"; then fail "files outside /usr"; fi
if grep -E -e '\.(h|a|o|cmake)$' -e '/include/' -e '_tests?$' <<<"$files"; then
  fail "files of the build"
fi

# Depends: the runtime libraries the programs link against or open (libzip,
# for workbooks) and the fonts the graphs are measured in; every name a package of this system, none a
# development package.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(sed -e 's/([^)]*)//g' -e 's/[|,]/ /g' <<<"$depends" | tr -s ' ' '\n')
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
  libqt6svg6 fonts-liberation libzip4; do
  grep -qxF -- "$p" <<<"$names" || fail "Depends lacks $p: $depends"
done
for p in $names; do
  case $p in *-dev) fail "Depends names a development package: $p" ;; esac
  dpkg-query -W -- "$p" >/dev/null 2>&1 || fail "Depends names $p, which is no package here"
done

# Unpacked into a throwaway root: the program and the icon of the .desktop
# file are where it says.
root=$work/root
dpkg-deb -x "$deb" "$root"
desktop=$root/usr/share/applications/tarvo.desktop
exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$root/usr/bin/$exec" ] || fail "Exec=$exec is not in /usr/bin"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon is not installed"

# The unpacked front hands a drawing command to the drawing programs installed
# with it, and itself loads no Qt.
cli=$root/usr/bin/tarvo-cli
printf 'X Y\r\n1 2\r\n2 4\r\n3 5\r\n' >"$work/xy.txt"
"$cli" graph "$work/xy.txt" --page 1 --plot X:Y --out "$work/page.png" || fail "the packaged tarvo-cli graph"
[ -s "$work/page.png" ] || fail "the packaged tarvo-cli graph wrote no page"
"$cli" figure "$work/xy.txt" --plot X:Y --out "$work/figure.png" || fail "the packaged tarvo-cli figure"
[ -s "$work/figure.png" ] || fail "the packaged tarvo-cli figure wrote no figure"
if LD_TRACE_LOADED_OBJECTS=1 "$cli" | grep -q libQt; then fail "the packaged tarvo-cli loads Qt"; fi

# The manual page of tarvo-cli holds every command its --help lists, and
# every option of each command's help.
man=$(zcat "$root/usr/share/man/man1/tarvo-cli.1.gz")
commands=$("$cli" --help | sed -n 's/^  tarvo-cli \([a-z]*\).*/\1/p')
[ -n "$commands" ] || fail "tarvo-cli --help lists no commands"
for c in $commands; do
  grep -qx "\.SS $c" <<<"$man" || fail "the manual page has no section for $c"
  for opt in $("$cli" "$c" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
    grep -qF -- "$opt" <<<"$man" || fail "the manual page lacks $opt of $c"
  done
done
# Its synopsis carries every line of the usage, continued option lines too.
synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH/p' <<<"$man" | sed 's/^ *//')
while IFS= read -r line; do
  line=$(sed 's/^ *//' <<<"$line")
  grep -qxF -- "$line" <<<"$synopsis" || fail "the tarvo-cli synopsis lacks: $line"
done < <("$cli" --help | sed -n '/^commands:/,/^$/p' | sed -e '1d' -e '/^$/d')

# The manual page of tarvo: a synopsis with every option of its --help, and
# the data files it opens.
tarvo=$root/usr/bin/tarvo
tman=$(zcat "$root/usr/share/man/man1/tarvo.1.gz")
tsynopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH DESCRIPTION/p' <<<"$tman")
[ -n "$tsynopsis" ] || fail "tarvo.1 has no synopsis"
for opt in $("$tarvo" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
  grep -qF -- "${opt//-/\\-}" <<<"$tsynopsis" || fail "the tarvo synopsis lacks $opt"
  grep -qF -- ".B ${opt//-/\\-}" <<<"$tman" || grep -qF -- ".BI ${opt//-/\\-}" <<<"$tman" ||
    fail "tarvo.1 does not describe $opt"
done
grep -q 'CSV' <<<"$tman" || fail "tarvo.1 does not mention CSV files"

# One version throughout: the package, its changelog, and what both
# programs print.
version=$(dpkg-deb -f "$deb" Version)
changelog=$(zcat "$root/usr/share/doc/tarvo/changelog.gz" | sed -n '1s/^tarvo (\([^)]*\)).*/\1/p')
[ "$changelog" = "$version" ] || fail "the changelog is of version '$changelog', the package '$version'"
[ "$("$tarvo" --version)" = "tarvo $version" ] || fail "tarvo --version: $("$tarvo" --version)"
[ "$("$cli" --version)" = "tarvo-cli $version" ] || fail "tarvo-cli --version: $("$cli" --version)"

# Debian's own checker finds no error in the package.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup installs it)"
if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian reports errors"
fi
echo "package ok: $(basename "$deb")"
echo "Depends: $depends"
