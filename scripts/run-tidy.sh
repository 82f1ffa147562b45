#!/usr/bin/env bash
# Refuses relative includes that leave their folder, then runs clang-tidy
# (the checks of .clang-tidy) over every source of src/ and tools/ in the
# given build folder's compile database; any finding fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
# A relative include could reach a layer above past the include folders
# that keep each layer to those below it.
if grep -rn --include='*.[ch]pp' '#include "\.\./' "$top/src" "$top/tools" "$top/tests" "$top/bench"; then
    echo "relative includes that leave their folder are not allowed" >&2
    exit 1
fi
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$top/(src|tools)/" >"$build/clang-tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
    echo "clang-tidy found problems; the whole output is in $build/clang-tidy.log" >&2
    exit 1
}
echo "clang-tidy: no findings"
