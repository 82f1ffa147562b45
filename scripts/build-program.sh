#!/usr/bin/env bash
# The run command's build, which `cmake --install build-program` installs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="Usage: scripts/build-program.sh
Builds the program alone, with its manual pages, in build-program/ (so that the
test build's settings stay as they are), with CMAKE_BUILD_PARALLEL_LEVEL jobs
(else one per processor)."
. "$top/scripts/command-line.sh"
take_arguments 0 0 "$@"

cmake -S "$top" -B "$top/build-program" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_BUILD_TESTS=OFF \
    -DTQ_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$top/build-program" --target tarvolin-quellars
