#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh Debug
# The window-manager close test runs again from an AddressSanitizer build,
# where a window deleted under a pointer shows at once; only its target is
# built there (the suite's tst_windowmanagerclose_asan runs it).
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORBEL_SANITIZE=ON -DORBEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/asan --parallel "$(nproc)" --target tst_windowmanagerclose
cd build/debug
# Tests with windows start an Xvfb server each (cmake/run-test.sh).
exec ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
