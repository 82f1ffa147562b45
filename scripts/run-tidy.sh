#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over every source of src/ and
# tools/ in the given build folder's compile database; any finding fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$top/(src|tools)/" >"$build/clang-tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
    echo "clang-tidy found problems; the whole output is in $build/clang-tidy.log" >&2
    exit 1
}
echo "clang-tidy: no findings"
