#!/usr/bin/env bash
# Installs a build folder into a temporary prefix, as a package would, and
# checks what a desktop and a packager read there: both programs and their
# versions, the desktop entry (desktop-file-validate), the AppStream
# metainfo (appstreamcli, no network), the icons at every size, and the
# manual pages (rendered by man -l without a warning).
set -euo pipefail
usage="Usage: scripts/check-installed-tree.sh BUILD
Installs the build folder BUILD into a temporary prefix and checks the tree:
both programs and their versions, the desktop entry, the AppStream metainfo,
the icons and the manual pages."
. "$(dirname "$0")/command-line.sh"
take_arguments 1 1 "$@"
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
id=tarvolin.quellars.beta2
share=$prefix/share
failed=0
problem() {
    echo "installed tree: $*" >&2
    failed=1
}

version=$("$prefix/bin/tarvolin-quellars" --version)
[ "$("$prefix/bin/tarvolin-quellars-launch" --version)" = "tarvolin-quellars-launch ${version##* }" ] ||
    problem "the launcher does not tell the program's version ${version##* }"

for program in tarvolin-quellars tarvolin-quellars-launch; do
    page=$share/man/man1/$program.1
    [ -f "$page" ] || { problem "no manual page for $program"; continue; }
    warnings=$(MAN_DISABLE_SECCOMP=1 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || problem "man -l $page failed"
    [ -z "$warnings" ] || problem "man -l $page: $warnings"
    MAN_DISABLE_SECCOMP=1 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || problem "$page renders no NAME section"
done

entry=$share/applications/$id.desktop
# Hints only suggest; errors and warnings fail.
if ! found=$(desktop-file-validate "$entry" 2>&1) || grep -qE "error|warning" <<<"$found"; then
    problem "desktop-file-validate: $found"
fi
grep -qx "Exec=tarvolin-quellars-launch" "$entry" || problem "the desktop entry does not run the launcher"
grep -qx "Icon=$id" "$entry" || problem "the desktop entry's icon is not $id"

metainfo=$share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" >/dev/null || problem "appstreamcli: $(appstreamcli validate --no-net "$metainfo")"
grep -q "<release version=\"${version##* }\"" "$metainfo" || problem "the metainfo's release is not ${version##* }"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for side in 32 48 64 128 256; do
    icon=$share/icons/hicolor/${side}x$side/apps/$id.png
    [ "$(od --endian=big -An -tu4 -j16 -N8 "$icon" 2>/dev/null | tr -s ' ')" = " $side $side" ] ||
        problem "no $side x $side icon at $icon"
done
[ -s "$share/icons/hicolor/scalable/apps/$id.svg" ] || problem "no scalable icon"

[ "$failed" -eq 0 ] && echo "installed tree: all checks passed"
exit "$failed"
