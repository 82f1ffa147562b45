#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the current
# folder (its data folder lives there).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$top/build" --target tarvolin-quellars -j "$(nproc)"
exec "$top/build/src/shell/tarvolin-quellars"
