#!/usr/bin/env bash
# The tidy step: include rules, the layout, then clang-tidy; any finding fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="Usage: scripts/run-tidy.sh [BUILD]
Refuses relative includes that leave their folder, any difference from
.clang-format's layout in a tracked source and any line past 120 columns,
then runs clang-tidy (the
checks of .clang-tidy) over every source of src/ and tools/ in the compile
database of BUILD (else build/), with CMAKE_BUILD_PARALLEL_LEVEL jobs (else one
per processor)."
. "$top/scripts/command-line.sh"
take_arguments 0 1 "$@"
build=${1:-"$top/build"}
# A relative include could reach a layer above past the include folders
# that keep each layer to those below it.
if grep -rn --include='*.[ch]pp' '#include "\.\./' "$top/src" "$top/tools" "$top/tests" "$top/bench"; then
    echo "relative includes that leave their folder are not allowed" >&2
    exit 1
fi
# The layout is .clang-format's, with no line past its column limit: any
# difference in a tracked source fails.
mapfile -t sources < <(git -C "$top" ls-files '*.cpp' '*.hpp')
if ! (cd "$top" && clang-format --dry-run --Werror "${sources[@]}"); then
    echo "sources differ from .clang-format's layout; run clang-format -i on them" >&2
    exit 1
fi
if (cd "$top" && grep -n '.\{121,\}' "${sources[@]}"); then
    echo "lines past the 120-column limit" >&2
    exit 1
fi
run-clang-tidy -p "$build" -j "$CMAKE_BUILD_PARALLEL_LEVEL" -quiet "$top/(src|tools)/" >"$build/clang-tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
    echo "clang-tidy found problems; the whole output is in $build/clang-tidy.log" >&2
    exit 1
}
echo "clang-tidy: no findings"
