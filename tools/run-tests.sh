#!/bin/sh
# Installs what is needed, builds everything but the benchmarks with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
BUILD=${QM_BUILD_DIR:-build-test}
JOBS=$(nproc)
# Line tables only (-g1): the sanitizers' stack traces keep their files and
# lines, and the build takes a quarter less time than with full debug data.
# Benchmarks measure nothing under the sanitizers and are left out.
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=ON -DQM_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build "$BUILD" -j"$JOBS"
ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" --timeout 600
