#!/usr/bin/env bash
# Installs what building and running need and is missing, builds the program
# alone (in build-program/, so that the test build's settings stay as they
# are) and starts it through its launcher in the user's own data folder,
# $XDG_DATA_HOME/tarvolin-quellars (else ~/.local/share/tarvolin-quellars),
# made private on first use.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" run
cmake -S "$top" -B "$top/build-program" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_BUILD_TESTS=OFF \
    -DTQ_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$top/build-program" --target tarvolin-quellars -j "$(nproc)"
exec "$top/scripts/tarvolin-quellars-launch" "$top/build-program/src/shell/tarvolin-quellars"
