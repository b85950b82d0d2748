#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: from
# the Debug build, then from a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build/asan), where a pointer used after its
# object went, a leak or undefined behaviour fails the test that shows it.
# Arguments go to both ctest runs, e.g. ./test.sh -R tst_layering
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh Debug
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORBEL_SANITIZE=ON >/dev/null
cmake --build build/asan --parallel "$(nproc)"
# Tests with windows start an Xvfb server each (cmake/run-test.sh). The two
# runs take turns, as some tests start the client, which must run alone.
status=0
(cd build/debug && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@") || status=1
# The lesson scenarios play a whole lesson through the real programs; they run
# from the Debug build only.
(cd build/asan && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -LE lesson "$@") || status=1
exit $status
