#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh Debug
cd build/debug
# -noreset: Xvfb would otherwise reset whenever its last client leaves and
# refuse the connections that parallel tests make meanwhile.
exec xvfb-run -a -s "-screen 0 1600x900x24 -noreset" \
    ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
