#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the user's
# own data folder, $XDG_DATA_HOME/tarvolin-quellars (else
# ~/.local/share/tarvolin-quellars), made private on first use.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$top/build" --target tarvolin-quellars -j "$(nproc)"
exec "$top/scripts/tarvolin-quellars-launch" "$top/build/src/shell/tarvolin-quellars"
