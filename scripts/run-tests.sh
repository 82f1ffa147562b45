#!/usr/bin/env bash
# The README's test command, which CI runs: every test, the sanitizers,
# clang-tidy, and the trees both builds install.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="Usage: scripts/run-tests.sh
Installs the Debian packages that are missing; builds everything (the program,
the headless driver, the kill loop, the tests and the benchmarks) in build/
with warnings as errors and runs the whole test suite (the window tests under
Xvfb, the installed tree checked) and clang-tidy; builds and runs the tests
again under AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/
(without the window); last, builds the program as scripts/run-program.sh does
and checks the tree it installs. Builds and tests run
CMAKE_BUILD_PARALLEL_LEVEL jobs at once (else one per processor)."
. "$top/scripts/command-line.sh"
take_arguments 0 0 "$@"
jobs=$CMAKE_BUILD_PARALLEL_LEVEL
"$top/scripts/install-deps.sh" test

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_WERROR=ON -DTQ_BUILD_WINDOW=ON \
    -DTQ_BUILD_TESTS=ON -DTQ_BUILD_BENCHMARKS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$top/build"
(cd "$top/build" && ctest --output-on-failure -j "$jobs")
"$top/scripts/run-tidy.sh" "$top/build"

cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTQ_SANITIZE=ON -DTQ_WERROR=ON \
    -DTQ_BUILD_WINDOW=OFF -DTQ_BUILD_TESTS=ON -DTQ_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$top/build-sanitize"
(cd "$top/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs")

"$top/scripts/build-program.sh"
"$top/scripts/check-installed-tree.sh" "$top/build-program"
