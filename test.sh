#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh Debug
cd build/debug
# Tests with windows start an Xvfb server each (cmake/run-test.sh).
exec ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
