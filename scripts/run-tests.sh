#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, the headless
# driver, the kill loop, the tests and the benchmarks) with warnings as
# errors and runs the whole test suite: once as built (with the window tests
# under Xvfb and the installed tree checked), once under AddressSanitizer and
# UndefinedBehaviorSanitizer (without the window); clang-tidy checks the
# sources in between.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$top/scripts/install-deps.sh" test

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_WERROR=ON -DTQ_BUILD_WINDOW=ON \
    -DTQ_BUILD_TESTS=ON -DTQ_BUILD_BENCHMARKS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$top/build" -j "$jobs"
(cd "$top/build" && ctest --output-on-failure -j "$jobs")
"$top/scripts/run-tidy.sh" "$top/build"

cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTQ_SANITIZE=ON -DTQ_WERROR=ON \
    -DTQ_BUILD_WINDOW=OFF -DTQ_BUILD_TESTS=ON -DTQ_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$top/build-sanitize" -j "$jobs"
(cd "$top/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs")
